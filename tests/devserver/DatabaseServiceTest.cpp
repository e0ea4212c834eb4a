// The database and sign-in served over HTTP, spoken to as raw REST: the protocol's forms, who may
// read and write what, once-only writes, and credentials kept out of the request log.
#include "devserver/DatabaseService.h"
#include "devserver/DevServer.h"
#include "tests/support/EngineTest.h"

#include <atomic>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <thread>

using nlohmann::json;

namespace {

// Gives each test its own running server on a fresh folder and two signed-in anonymous users:
// `uid` with `token`, and `other` with `otherToken`. The users are made straight on the database,
// so no HTTP request has been counted or logged when a test body starts.
class DatabaseServiceTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mirel::devserver::DevServerOptions o;
        o.serverDir = TempDir("server");
        o.database = true;
        o.daytimePort = -1;
        o.databaseOptions.durability = platform::Durability::Flush;
        // Each password hash costs this many rounds, so a small number keeps the sign-up and
        // sign-in calls quick.
        o.databaseOptions.passwordHashIterations = 1000;
        // The database takes its time from `clockMs`, so a test can move it forward without
        // sleeping. The lambda holds `this`, which ties the server to the fixture's lifetime.
        o.databaseOptions.serverClock = [this] { return clockMs.load(); };
        server = std::make_unique<mirel::devserver::DevServer>(o);
        server->Start();
        // The port is asked for only after Start, once the server is listening.
        http = std::make_unique<httplib::Client>("127.0.0.1", server->httpPort());
        token = server->database()->NewAnonymousToken(&uid);
        otherToken = server->database()->NewAnonymousToken(&other);
    }
    // The server must go before the fixture's members do. `clockMs` is declared after `server` and
    // would be destroyed first, leaving the clock lambda with a dead atomic.
    void TearDown() override {
        http.reset();
        server.reset();
        EngineTest::TearDown();
    }
    // Builds the REST address of a node: path "players/u", token "t" and extra "&n=1" give
    // "/db/players/u.json?auth=t&n=1". `extra` has to start with "&" and needs a token, since only
    // the token brings the "?". Nothing is percent-encoded here.
    std::string Target(const std::string& path, const std::string& as, const std::string& extra = "") {
        return "/db/" + path + ".json" + (as.empty() ? "" : "?auth=" + as) + extra;
    }
    // A status of 0 means no HTTP answer came at all, so a check for a real code fails instead of
    // reading a missing response.
    struct Reply {
        int status = 0;
        json body;
    };
    // Sends one request on the shared client and waits for its answer. A method other than the
    // four named goes out as DELETE, so a misspelt one would delete.
    Reply Send(const std::string& method, const std::string& target, const std::string& body = "") {
        auto send = [&] {
            if (method == "GET") return http->Get(target);
            if (method == "PUT") return http->Put(target, body, "application/json");
            if (method == "PATCH") return http->Patch(target, body, "application/json");
            if (method == "POST") return http->Post(target, body, "application/json");
            return http->Delete(target);
        };
        auto r = send();
        if (!r) return {};
        // With exceptions turned off, a body that is not JSON becomes a discarded value. It equals
        // no expected value, so the check fails without throwing.
        return {r->status, json::parse(r->body, nullptr, false)};
    }

    std::unique_ptr<mirel::devserver::DevServer> server;
    std::unique_ptr<httplib::Client> http;
    std::string uid, token, other, otherToken;
    // Atomic because the server's threads may read it while the test thread moves it. It changes
    // only when a test adds to it, so server timestamps can be compared exactly.
    std::atomic<int64_t> clockMs{1767268800000};
};

TEST_F(DatabaseServiceTest, SpeaksTheRestForms) {
    std::string me = "players/" + uid;
    // Null means two things in this test: inside an array it holds its place, so "points" keeps
    // three elements, while as an object member in the PATCH below it removes the name.
    auto put =
        Send("PUT", Target(me, token), R"({"name":"Ana","points":[1,null,3],"at":{".sv":"timestamp"}})");
    EXPECT_EQ(put.status, 200);
    EXPECT_EQ(put.body["at"], 1767268800000); // the stored value comes back
    EXPECT_EQ(Send("GET", Target(me + "/points", token)).body, json::parse("[1,null,3]"));
    // A key with a slash is a path below the patched node. There is no "stats/wins" yet, so the
    // increment counts from nothing: 0 + 2 = 2.
    auto patch = Send("PATCH", Target(me, token), R"({"name":null,"stats/wins":{".sv":{"increment":2}}})");
    EXPECT_EQ(patch.status, 200);
    EXPECT_EQ(patch.body["stats/wins"], 2);
    // The whole node is compared, which shows that "name" is gone rather than stored as null and
    // that "stats/wins" became a nested object.
    EXPECT_EQ(Send("GET", Target(me, token)).body,
              json::parse(R"({"at":1767268800000,"points":[1,null,3],"stats":{"wins":2}})"));
    // POST lets the server choose the child's key and returns it as "name"; reading the value back
    // under that key shows where it was stored.
    auto post = Send("POST", Target("pix_by_indication/" + uid, token), R"({"value":10})");
    ASSERT_EQ(post.status, 200);
    ASSERT_TRUE(post.body["name"].is_string());
    std::string key = post.body["name"];
    EXPECT_EQ(key.size(), 20u);
    EXPECT_EQ(Send("GET", Target("pix_by_indication/" + uid + "/" + key + "/value", token)).body, 10);
    EXPECT_EQ(Send("DELETE", Target(me + "/stats", token)).status, 200);
    // A default json() is null, which is what a deleted node reads as.
    EXPECT_EQ(Send("GET", Target(me + "/stats", token)).body, json());

    // Every row carries the owner's valid token, so 400 is an answer to the form of the request
    // and not to the user's rights. In the overlapping PATCH, "a" would be the number 1 and also
    // the parent of "b", and no order of writing could satisfy both.
    struct Bad {
        std::string method, target, body;
        int status;
    } bad[] = {
        {"PUT", Target(me + "/a", token), "{not json", 400},
        {"PUT", Target(me + "/a", token), R"({"bad.key":1})", 400},
        {"PUT", "/db/players/" + uid + "/a%24b.json?auth=" + token, "1", 400}, // "$" in a key
        {"PUT", "/db/players/" + uid + "/a%01b.json?auth=" + token, "1", 400}, // a control character
        {"GET", "/db/players/" + uid + "/a%5Bb.json?auth=" + token, "", 400},
        {"PATCH", Target(me, token), R"({"a":1,"a/b":2})", 400}, // overlapping paths
        {"PATCH", Target(me, token), "[1]", 400},
        {"PUT", Target(me + "/a", token, "&client=a%2Fb&n=1"), "1", 400}, // a queue id out of its alphabet
        {"PUT", Target(me + "/a", token, "&client=" + std::string(65, 'c') + "&n=1"), "1", 400},
    };
    for (auto& b : bad)
        EXPECT_EQ(Send(b.method, b.target, b.body).status, b.status) << b.method << " " << b.target;
}

TEST_F(DatabaseServiceTest, AUserReadsAndWritesOnlyWhatTheClientDoes) {
    // CODE1 belongs to `uid` before the table runs. Later rows rely on this when `other` may read
    // the code but not take it over.
    ASSERT_EQ(Send("PUT", Target("players_invite_code/CODE1", token), json(uid).dump()).status, 200);
    // An empty `as` sends no credential. Refusals come in two kinds: 403 for a known user without
    // the right, 401 when the credential is missing or unknown.
    struct Case {
        std::string method, path, as, body;
        int status;
    } cases[] = {
        {"GET", "players/" + uid, token, "", 200},
        {"PUT", "clients/" + uid + "/device_id", token, R"("d1")", 200},
        {"PUT", "extract_points/" + uid + "/data_extract/level", token, R"({"point_received":3})", 200},
        {"PUT", "report_daily_points/1767225600000/level/" + uid, token, R"({".sv":{"increment":3}})", 200},
        {"PUT", "user_invited_by_code/CODE2/users_invited/" + uid, token, R"({"is_invited":true})", 200},
        {"PUT", "user_invited_by_code/CODE2/invites_count", token, R"({".sv":{"increment":1}})", 200},
        {"GET", "players_invite_code/CODE1", otherToken, "", 200},
        // Refused: another user's records, a code already someone else's, counters set outright.
        {"GET", "players/" + uid, otherToken, "", 403},
        {"PUT", "players/" + uid + "/mirel_points", otherToken, "1000", 403},
        {"PATCH", "", otherToken, json{{"players/" + other + "/a", 1}, {"players/" + uid + "/a", 1}}.dump(),
         403},
        {"PUT", "players_invite_code/CODE1", otherToken, json(other).dump(), 403},
        {"PUT", "players_invite_code/CODE3", otherToken, json(uid).dump(), 403},
        {"PUT", "user_invited_by_code/CODE2/invites_count", token, "99", 403},
        {"PUT", "report_daily_points/1767225600000/level/" + other, token, "5", 403},
        {"GET", "", token, "", 403},
        {"PUT", "players", token, "{}", 403},
        // No credential, or one nobody issued.
        {"GET", "players/" + uid, "", "", 401},
        {"PUT", "players/" + uid + "/x", "forged", "1", 401},
    };
    // The rows run in order on one database, so a later row sees what earlier ones wrote: CODE2's
    // count is raised by an increment before the attempt to set it to 99.
    for (auto& c : cases) {
        auto r = Send(c.method, Target(c.path, c.as), c.body);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    }
    // The refused multi-path update wrote none of its paths.
    EXPECT_EQ(server->database()->ServerGet("players/" + other), json());
    // This path was the forbidden half of the PATCH. The other half was the sender's own record,
    // so one refused path is enough to refuse the whole update.
    EXPECT_EQ(server->database()->ServerGet("players/" + uid + "/a"), json());
}

// A write is recognised by its user, its `client` queue and its number `n` together. Repeats are
// answered 200 like the first but change nothing.
TEST_F(DatabaseServiceTest, ADevicesWriteIsAppliedOnceHoweverOftenItIsSent) {
    std::string target = Target("players/" + uid + "/n", token, "&client=device1&n=7");
    // An increment shows a repeat that a plain value would hide: applied three times, the node
    // would hold 3 instead of 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Send("PUT", target, R"({".sv":{"increment":1}})").status, 200);
    EXPECT_EQ(server->database()->ServerGet("players/" + uid + "/n"), 1);
    // Numbers are per user: another user's queue of the same name is its own.
    EXPECT_EQ(Send("PUT", Target("players/" + other + "/n", otherToken, "&client=device1&n=7"), "5").status,
              200);
    // Had the two users shared one "device1" queue, number 7 would count as already applied and
    // this node would be empty.
    EXPECT_EQ(server->database()->ServerGet("players/" + other + "/n"), 5);
}

// `after` names the number in the same queue that has to be answered before this write may be
// applied.
TEST_F(DatabaseServiceTest, WritesSentTogetherAreAppliedInTheirQueuesOrder) {
    // The second write arrives first: it waits for the first, so the last word is its own.
    std::string node = "players/" + uid + "/word";
    // The thread needs a client of its own, because `http` sends the first write while this
    // request is still waiting. The local `other` hides the fixture's user id of that name.
    std::thread second([&] {
        httplib::Client other("127.0.0.1", server->httpPort());
        auto r = other.Put(Target(node, token, "&client=d&n=2&after=1"), R"("second")", "application/json");
        EXPECT_TRUE(r && r->status == 200);
    });
    // One request is enough to look for, since SetUp makes none over HTTP. Without this wait the
    // first write could arrive first and nothing would have to wait.
    while (server->RequestCount() < 1) // the second is in
        std::this_thread::yield();
    EXPECT_EQ(Send("PUT", Target(node, token, "&client=d&n=1"), R"("first")").status, 200);
    // Joining first makes sure that both writes have been answered before the node is read.
    second.join();
    EXPECT_EQ(server->database()->ServerGet(node), "second");

    // A predecessor that never comes: answered 409, applied nothing, and it may be sent again.
    server->database()->SetOrderWait(std::chrono::milliseconds(20));
    // Number 3 has not been seen, so the wait runs out after 20 ms. The 409 must not use up number
    // 4, or the same request sent again below would be taken for a repeat and dropped.
    EXPECT_EQ(Send("PUT", Target(node, token, "&client=d&n=4&after=3"), R"("fourth")").status, 409);
    EXPECT_EQ(server->database()->ServerGet(node), "second");
    // A refused write counts as answered: the next one does not wait for it.
    EXPECT_EQ(Send("PUT", Target("players/" + other + "/x", token, "&client=d&n=3"), "1").status, 403);
    // The same request that got 409 now goes through, because number 3 has been answered, if only
    // with 403. That write aimed at another user's record but still belonged to the queue of the
    // token's user.
    EXPECT_EQ(Send("PUT", Target(node, token, "&client=d&n=4&after=3"), R"("fourth")").status, 200);
    EXPECT_EQ(server->database()->ServerGet(node), "fourth");
}

// Signing in gives two credentials: a lasting session token, used on the auth calls, and a
// short-lived access token, the only one of the two the database accepts.
TEST_F(DatabaseServiceTest, TheDatabaseOpensOnlyToShortLivedAccessTokens) {
    server->database()->SetAccessTokenLifetime(std::chrono::minutes(10));
    // Posts one auth operation, with the session as a bearer header where the database takes its
    // token from the query. Gives null when no answer comes.
    auto call = [&](const std::string& op, const json& body, const std::string& as = "") {
        httplib::Headers headers;
        if (!as.empty()) headers.emplace("Authorization", "Bearer " + as);
        auto r = http->Post("/auth/v1/" + op, headers, body.dump(), "application/json");
        return r ? json::parse(r->body, nullptr, false) : json();
    };
    auto signedIn = call("signUpAnonymous", json::object());
    ASSERT_TRUE(signedIn["accessToken"].is_string());
    // Ten minutes in milliseconds: 10 * 60 * 1000.
    EXPECT_EQ(signedIn["expiresIn"], 600000);
    std::string session = signedIn["token"], access = signedIn["accessToken"],
                me = signedIn["user"]["userId"];
    EXPECT_EQ(Send("PUT", Target("players/" + me + "/a", access), "1").status, 200);
    EXPECT_EQ(Send("PUT", Target("players/" + me + "/a", session), "1").status,
              401); // the session itself does not

    // The clock has stood still since sign-up, so it now reads exactly the issue time plus the
    // lifetime. A token is therefore refused at the very moment its time is up, not just after it.
    clockMs += 10 * 60000; // ten minutes on: it has ended
    EXPECT_EQ(Send("GET", Target("players/" + me, access)).status, 401);
    // The session outlives its access token and can be exchanged for a new one.
    auto fresh = call("token", json::object(), session);
    ASSERT_EQ(fresh["code"], 0);
    std::string again = fresh["accessToken"];
    EXPECT_NE(again, access);
    EXPECT_EQ(Send("GET", Target("players/" + me, again)).status, 200);
    // A session that ended takes its access tokens with it, and gets no new one.
    call("signOut", json::object(), session);
    // The clock has not moved since `again` was issued, so its ten minutes are still running; the
    // 401 can only come from the end of the session.
    EXPECT_EQ(Send("GET", Target("players/" + me, again)).status, 401);
    EXPECT_EQ(call("token", json::object(), session)["code"], 17);
}

TEST_F(DatabaseServiceTest, CredentialsStayOutOfTheRequestLog) {
    Send("GET", Target("players/" + uid, token));
    for (auto& line : server->RequestLog())
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    // The parameter stays in the recorded query and only its value is replaced, so one can still
    // see that a credential was sent.
    EXPECT_EQ(server->LastQuery()["auth"], "REDACTED");
    // Covers a credential in the middle, where the replacement has to stop at the next "&", and
    // one that runs to the end of the text.
    EXPECT_EQ(mirel::devserver::DevServer::Redacted("/db/a.json?x=1&auth=secret&y=2"),
              "/db/a.json?x=1&auth=REDACTED&y=2");
    EXPECT_EQ(mirel::devserver::DevServer::Redacted("/db/a.json?auth=secret"), "/db/a.json?auth=REDACTED");
}

// The outcome of an auth operation is read from "code" in the JSON body, where 0 is success and
// each kind of refusal has its own number.
TEST_F(DatabaseServiceTest, SignInOverTheTokenProtocol) {
    auto call = [&](const std::string& op, const json& body, const std::string& as = "") {
        httplib::Headers headers;
        if (!as.empty()) headers.emplace("Authorization", "Bearer " + as);
        auto r = http->Post("/auth/v1/" + op, headers, body.dump(), "application/json");
        return r ? json::parse(r->body, nullptr, false) : json();
    };
    auto created = call("signUp", {{"email", "ana@example.com"}, {"password", "segredo1"}});
    EXPECT_EQ(created["code"], 0);
    ASSERT_TRUE(created["token"].is_string());
    // The same address again is refused even though the password matches.
    EXPECT_EQ(call("signUp", {{"email", "ana@example.com"}, {"password", "segredo1"}})["code"], 8);
    EXPECT_EQ(call("signIn", {{"email", "ana@example.com"}, {"password", "errada12"}})["code"], 12);
    EXPECT_EQ(call("signUp", {{"email", "bia@example.com"}, {"password", "123"}})["code"], 23);
    // The wrong password tried above does not lock the account, and the right one still opens it.
    auto signedIn = call("signIn", {{"email", "ana@example.com"}, {"password", "segredo1"}});
    ASSERT_EQ(signedIn["code"], 0);
    EXPECT_EQ(call("reload", json::object(), signedIn["token"])["user"]["email"], "ana@example.com");
    EXPECT_EQ(call("reload", json::object(), "forged")["code"], 17);
    EXPECT_EQ(call("nonsense", json::object())["error"], "Unknown operation.");
}

} // namespace
