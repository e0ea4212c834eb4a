/*
 * Tests the path from an address to a typed result: the address table fills in the arguments, a
 * request routine fetches the reply from the local test server, the JSON reader turns the body
 * into a record, and a callback receives status, error text, success flag and value. Transport
 * status and success are separate, so a reply can arrive correctly and still count as a failure.
 * The last two tests leave the network out and pin down the rules of the reader and of the result
 * constructors.
 */
#include "engine/Resources.h"
#include "engine/Time.h"
#include "src/backend/BackendRecords.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/ServerRequests.h"
#include "src/backend/URLData.h"
#include "src/backend/URLSettings.h"
#include "tests/support/NetTest.h"

#include <fmt/format.h>

using namespace Kovalto::Networking;

namespace {

class ServerRequestsTest : public mirel::test::NetTest {
protected:
    // Runs one request to its end: the callback moves its result into `got`, and frames are pumped
    // until that happens or the time is up. An empty return means that no callback came in time,
    // which differs from a result that reports a failure.
    template <class T>
    std::optional<ServerResult<T>> Request(const std::string& url, double seconds = 10) {
        std::optional<ServerResult<T>> got;
        engine::Routines::StaticHost().StartRoutine(
            ServerRequests::ClassRequestURL<T>(url, [&got](ServerResult<T> r) { got = std::move(r); }));
        RunUntil([&] { return got.has_value(); }, seconds);
        return got;
    }
};

TEST_F(ServerRequestsTest, TypedRepliesCarryStatusErrorAndSuccess) {
    server->SetReply("/valid", {200, R"({"success":true,"points":12,"last_level":3,"extra":"ignored"})"});
    server->SetReply("/invalid", {200, R"({"success":tru)"});
    server->SetReply("/null", {200, "null"});
    // The field exists but holds text where a number belongs; the error has to name the field.
    server->SetReply("/wrongtype", {200, R"({"success":true,"points":"many"})"});
    server->SetReply("/error", {500, R"({"success":false})"});
    NetworkSettings fast;
    // The hanging address ends after these two seconds, well inside the ten that Request waits, so
    // the test sees the timeout as a result and not as a missing reply.
    fast.connectTimeout = 1;
    fast.totalTimeout = 2;
    NetworkSettings::SetInstance(fast);

    // The status describes the transport only. Broken JSON sent with 200 therefore keeps
    // RequestStatus::Success while isSuccess is false, and a body of null gives no value and no
    // error text either.
    struct Case {
        std::string url;
        RequestStatus status;
        bool isSuccess;
        bool hasResult;
        std::string error; // substring
    } cases[] = {
        {Url("/valid"), RequestStatus::Success, true, true, ""},
        {Url("/invalid"), RequestStatus::Success, false, false, "parse error"},
        {Url("/null"), RequestStatus::Success, false, false, ""},
        {Url("/wrongtype"), RequestStatus::Success, false, false, "points"},
        {Url("/missing"), RequestStatus::ProtocolError, false, false, "404"},
        {Url("/error"), RequestStatus::ProtocolError, false, false, "500"},
        {fmt::format("http://127.0.0.1:{}/", ClosedPort()), RequestStatus::ConnectionError, false, false, "connect"},
        {Url("/test/hang"), RequestStatus::ConnectionError, false, false, "Request timeout"},
    };
    for (auto& c : cases) {
        auto got = Request<ResultVerifyUserPoints>(c.url);
        ASSERT_TRUE(got) << c.url;
        EXPECT_EQ(got->status, c.status) << c.url;
        EXPECT_EQ(got->isSuccess, c.isSuccess) << c.url;
        EXPECT_EQ(got->result.has_value(), c.hasResult) << c.url;
        // An empty expectation is compared exactly, because searching for an empty string succeeds
        // in every text.
        if (c.error.empty()) EXPECT_EQ(got->error, "") << c.url;
        else EXPECT_NE(got->error.find(c.error), std::string::npos) << c.url << ": " << got->error;
    }
    // The table above only shows that a value was present; this checks that the fields were
    // filled, with the unknown "extra" passed over.
    auto ok = Request<ResultVerifyUserPoints>(Url("/valid"));
    EXPECT_TRUE(ok->result->success);
    EXPECT_EQ(ok->result->points, 12);
    EXPECT_EQ(ok->result->last_level, 3);
}

TEST_F(ServerRequestsTest, UntypedAndDictionaryRequests) {
    server->SetReply("/form", {200, R"({"success":true,"status":"ok","n":2})"});
    std::optional<ServerResultBase> base, missing;
    std::optional<ServerResult<ServerRequests::Dictionary>> dict;
    auto& host = engine::Routines::StaticHost();
    // The three requests run side by side on one host, and two of them ask for the same address,
    // so their replies must not be mixed up.
    host.StartRoutine(ServerRequests::ClassRequestURL(Url("/form"), [&](ServerResultBase r) { base = r; }));
    host.StartRoutine(ServerRequests::ClassRequestURL(Url("/nothing"), [&](ServerResultBase r) { missing = r; }));
    host.StartRoutine(ServerRequests::ClassRequestURLDictionary(
        Url("/form"), [&](ServerResult<ServerRequests::Dictionary> r) { dict = std::move(r); }));
    ASSERT_TRUE(RunUntil([&] { return base && missing && dict; }));
    EXPECT_TRUE(base->isSuccess);
    EXPECT_EQ(base->error, "");
    EXPECT_FALSE(missing->isSuccess);
    EXPECT_EQ(missing->status, RequestStatus::ProtocolError);
    ASSERT_TRUE(dict->isSuccess);
    EXPECT_EQ(dict->result->at("status"), "ok");
    // The number compares equal to 2 and not to "2": dictionary entries keep their JSON type.
    EXPECT_EQ(dict->result->at("n"), 2);
}

TEST_F(ServerRequestsTest, HostileArgumentsReachTheServerUnchanged) {
    // Test mode selects the "test" address, whose prefix becomes the local server's base address.
    // Picking the production one would send the request elsewhere and fail.
    engine::Resources::Add("URL/Settings/URLSettings",
                           {{"$type", "URLSettings"},
                            {"testMode", true},
                            {"prefixes", {{{"replaceValue", "$DEV$"}, {"value", server->BaseUrl()}}}}});
    engine::Resources::Add(
        "URL/API_URLData",
        {{"$type", "URLData"},
         {"DictionaryURL",
          {{"Register", {{"production", "https://nowhere/"}, {"test", "$DEV$/test/echo?name={0}&email={1}&key={2}"}}}}}});
    // Between them the three values hold the characters that give an address its structure: & and
    // = would start new parameters, # would cut off the rest, + can be read back as a space, and
    // the key has outer spaces, a path step and a bare percent sign.
    const std::string name = "Zé & Ana?admin=1#frag";
    const std::string email = "a+b@x.com&device_id=other";
    const std::string key = "  /../ 100% ";
    std::string url = URLData::GetURLData("API", "Register").GetURLValue(name, email, key);
    auto got = Request<ServerRequests::Dictionary>(url);
    ASSERT_TRUE(got && got->isSuccess) << (got ? got->error : "no reply");
    // Exactly three entries: if an argument were inserted as it stands, "device_id" from the
    // e-mail would turn up as a parameter of its own.
    EXPECT_EQ(got->result->size(), 3u);
    EXPECT_EQ(got->result->at("name"), name);
    EXPECT_EQ(got->result->at("email"), email);
    EXPECT_EQ(got->result->at("key"), key);
    // rfind with position 0 tests for a prefix. The "/../" in the key must not have altered the
    // path.
    EXPECT_EQ(server->RequestLog().back().rfind("GET /test/echo?", 0), 0u);
}

TEST_F(ServerRequestsTest, NoCallbackReportsNothingAndStoppingEndsTheRoutine) {
    server->SetReply("/x", {200, "{}"});
    auto handle = engine::Routines::StaticHost().StartRoutine(
        ServerRequests::ClassRequestURL<BaseRequest>(Url("/x"), nullptr));
    // With no callback to wait for, the handle is the one sign that the routine ran through to its
    // end.
    EXPECT_TRUE(RunUntil([&] { return handle.IsDone(); }));

    bool called = false;
    auto hanging = engine::Routines::StaticHost().StartRoutine(
        ServerRequests::ClassRequestURL<BaseRequest>(Url("/test/hang"), [&](ServerResult<BaseRequest>) { called = true; }));
    // Two frames let the request get under way, so that the stop below meets it in flight.
    Frames(2);
    ServerRequests::StopAsyncRoutine(hanging);
    // A second stop on the same handle has to be accepted as well.
    hanging.Stop();
    Frames(2);
    EXPECT_FALSE(called);
    // A silent callback alone would not show that the transfer ended; the count of active requests
    // does.
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u);
}

TEST(ReplyRecordsTest, FieldsByNameAndEnumsByMemberName) {
    auto status = JsonReader::Parse<StatusInserCode>(
        R"({"success":true,"status":"all_data_sent","data":[{"created_at":"2026-01-02","transferred_money":5.5,"status":"done"}]})");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, StatusInvited::all_data_sent);
    ASSERT_EQ(status->data.size(), 1u);
    EXPECT_DOUBLE_EQ(status->data[0].transferred_money, 5.5);

    // The second award leaves out "value", so a missing field must not make the whole record fail.
    auto checkIn = JsonReader::Parse<CheckIn>(R"({"success":true,"awards":[{"award":1,"value":0.5},{"award":0}],"currentDay":2})");
    ASSERT_TRUE(checkIn);
    ASSERT_EQ(checkIn->awards.size(), 2u);
    EXPECT_EQ(checkIn->awards[0].award, AwardType::Money);
    EXPECT_FLOAT_EQ(checkIn->awards[0].value, 0.5f);
    EXPECT_EQ(checkIn->currentDay, 2);

    auto product = JsonReader::Parse<StatusProduct>(R"({"success":true,"status":"check_failed"})");
    EXPECT_EQ(product->status, Status::check_failed);
    // A name that is no member of the enum throws and does not fall back to some default member.
    EXPECT_THROW(JsonReader::Parse<StatusProduct>(R"({"status":"unknown_member"})"), JsonReadError);
    // Valid JSON, but a record needs an object at the top; an array is refused.
    EXPECT_THROW(JsonReader::Parse<BaseRequest>(R"([1,2])"), JsonReadError);
    // Whole numbers only, and only those the field can hold.
    for (auto points : {R"({"points":1.5})", R"({"points":1e300})", R"({"points":-1e300})", R"({"points":3e9})"})
        EXPECT_THROW(JsonReader::Parse<ResultPointsGain>(points), JsonReadError) << points;
    // What counts is the value and not its spelling: -2.0e3 has a point and an exponent but is the
    // whole number -2000. Of the refused ones, 3e9 is whole too, yet above 2147483647.
    EXPECT_EQ(JsonReader::Parse<ResultPointsGain>(R"({"points":-2.0e3})")->points, -2000);
    // A fractional field takes 12.5 but still has a range, and 1e300 lies beyond that of a float.
    EXPECT_THROW(JsonReader::Parse<BalanceCheckIn>(R"({"balance":1e300})"), JsonReadError);
    EXPECT_FLOAT_EQ(JsonReader::Parse<BalanceCheckIn>(R"({"balance":12.5})")->balance, 12.5f);
    // Ten thousand open brackets have to end in an exception and not exhaust the stack. Any
    // standard exception will do, so the type is left wide.
    EXPECT_THROW(JsonReader::Parse<ResultPointsGain>(std::string(10000, '[')), std::exception);
    // A null, even with spaces around it, is not an error: it yields an empty optional, unlike the
    // array above, which throws.
    EXPECT_FALSE(JsonReader::Parse<BaseRequest>(" null "));
}

TEST(ServerResultTest, ConstructorsFollowTheirRules) {
    // Without an explicit flag, success follows from the status; an explicit flag overrides it, as
    // the third line shows for a protocol error.
    EXPECT_TRUE(ServerResultBase(RequestStatus::Success).isSuccess);
    EXPECT_FALSE(ServerResultBase(RequestStatus::ProtocolError, "x").isSuccess);
    EXPECT_TRUE(ServerResultBase(RequestStatus::ProtocolError, "x", true).isSuccess);
    // A typed result also needs a value: status Success with nothing inside counts as a failure.
    EXPECT_FALSE(ServerResult<int>(std::nullopt, RequestStatus::Success).isSuccess);
    EXPECT_TRUE(ServerResult<int>(1, RequestStatus::Success, "").isSuccess);
    EXPECT_FALSE(ServerResult<int>(1, RequestStatus::Success, "", false).isSuccess);
    // Status and flag disagree on purpose. Working the flag out again from the status or the
    // absent value would give false, so true shows that it was carried over.
    ServerResultBase base(RequestStatus::ConnectionError, "down", true);
    ServerResult<int> copied(std::nullopt, base);
    EXPECT_TRUE(copied.isSuccess); // copied unchanged
    EXPECT_EQ(copied.error, "down");
}

} // namespace
