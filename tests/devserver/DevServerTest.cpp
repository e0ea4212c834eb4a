#include "devserver/DevServer.h"
#include "devserver/Backend.h"
#include "engine/net/WebRequest.h"
#include "tests/support/NetTest.h"

#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>

using mirel::devserver::DevServer;
using mirel::devserver::DevServerOptions;

namespace {

TEST(DevServerTest, RefusesAnythingButLoopback) {
    // The refusal comes from Start, not from the constructor, so a server that never started must
    // also be destroyed without trouble. The empty host is refused too and does not fall back to a
    // default.
    for (std::string host : {"0.0.0.0", "::", "192.168.0.10", "example.com", ""}) {
        DevServerOptions options;
        options.host = host;
        DevServer server(options);
        EXPECT_THROW(server.Start(), std::invalid_argument) << host;
    }
    EXPECT_TRUE(DevServer::IsLoopback("127.0.0.1"));
    EXPECT_TRUE(DevServer::IsLoopback("127.1.2.3"));
    EXPECT_TRUE(DevServer::IsLoopback("::1"));
    EXPECT_TRUE(DevServer::IsLoopback("localhost"));
}

TEST(DevServerTest, DaytimeLineHasTheTimeAtOffsetSeven) {
    using namespace std::chrono;
    // The time of day is added to a day count, which gives a UTC time point that does not depend
    // on the machine's time zone.
    auto t = sys_days(std::chrono::year(2026) / 12 / 23) + hours(3) + minutes(22) + seconds(18);
    std::string line = DevServer::DaytimeLine(t);
    // The day number fills positions 1 to 5, a separator follows at 6, and the 17 characters of
    // date and time start at 7.
    EXPECT_EQ(line.substr(7, 17), "26-12-23 03:22:18");
    EXPECT_EQ(line.substr(1, 5), "61397"); // Modified Julian Day of 2026-12-23
}

class DevServerServices : public ::testing::Test {
protected:
    void SetUp() override {
        DevServerOptions options;
        // Requests are handled away from the test thread, so the list is changed and read only
        // under `mutex`.
        options.log = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            logged.push_back(line);
        };
        server = std::make_unique<DevServer>(options);
        server->Start();
    }
    engine::WebRequest::BlockingReply Get(const std::string& path) {
        return engine::WebRequest::GetBlocking(server->BaseUrl() + path, 2.0);
    }
    std::unique_ptr<DevServer> server;
    std::mutex mutex;
    std::vector<std::string> logged;
};

TEST_F(DevServerServices, AnswersThePublicServicesAndLogsEachRequest) {
    EXPECT_EQ(nlohmann::json::parse(Get("/health").body)["status"], "ok");
    EXPECT_EQ(Get("/ip").body, "127.0.0.1");
    EXPECT_EQ(nlohmann::json::parse(Get("/geoip/200.1.2.3/json/").body)["country_code"], "BR");

    auto address = nlohmann::json::parse(Get("/ws/01001000/json/").body);
    EXPECT_EQ(address["localidade"], "São Paulo");
    EXPECT_EQ(address["uf"], "SP");
    EXPECT_EQ(nlohmann::json::parse(Get("/ws/99999999/json/").body)["erro"], true);
    // A well-formed postcode that is unknown gets an answer with "erro" set, while one of the
    // wrong form is an HTTP error.
    EXPECT_EQ(Get("/ws/12ab/json/").responseCode, 400);

    // The reply is stored under the path alone, so the request below finds it in spite of its
    // query.
    server->SetReply("/api/thing", {201, R"({"success":true})"});
    auto canned = Get("/api/thing?x=1");
    EXPECT_EQ(canned.responseCode, 201);
    EXPECT_EQ(canned.body, R"({"success":true})");
    EXPECT_EQ(Get("/api/other").responseCode, 404);

    // Stopping first means no request is still adding to `logged` when it is counted, and the
    // callback is not called once the fixture's members are gone.
    server->Stop();
    std::lock_guard lock(mutex);
    // One line for each Get above, including those answered 400 and 404. The canned request is the
    // seventh, at index 6, and keeps its query.
    ASSERT_EQ(logged.size(), 8u);
    EXPECT_EQ(logged[0], "GET /health");
    EXPECT_EQ(logged[6], "GET /api/thing?x=1");
}

} // namespace

namespace {

class DevServerBackend : public mirel::test::NetTest {};

TEST_F(DevServerBackend, AStagedTimeOutHoldsTheAnswerUntilTheClientGivesUp) {
    // The failure is used up by the next request to this path, so the first send is held and the
    // second gets a normal answer.
    server->backend().FailNext("/api/watch", mirel::devserver::FailMode::Timeout);
    auto send = [&] {
        auto r = engine::WebRequest::Get(Url("/api/watch?user_id=p1&game_code=mirel"));
        // The request gives up well within the ten seconds that RunUntil allows.
        r->timeouts = {0.5, 1};
        (void)r->SendWebRequest();
        EXPECT_TRUE(RunUntil([&] { return r->isDone(); }, 10));
        return r;
    };
    auto held = send();
    EXPECT_EQ(held->result(), engine::WebResult::ConnectionError);
    EXPECT_EQ(held->error(), "Request timeout");
    auto next = send();
    // An unknown user is reported in the JSON body, so the web request itself still counts as a
    // success.
    EXPECT_EQ(next->result(), engine::WebResult::Success);
    EXPECT_EQ(nlohmann::json::parse(next->text())["error"],
              "Usuário não encontrado no Check-In/Assista e Ganhe.");
    // The held request is recorded as well, although its client never got an answer.
    EXPECT_EQ(server->backend().Requests("/api/watch").size(), 2u);
}

} // namespace
