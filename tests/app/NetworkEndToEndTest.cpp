// Two client processes on one server: the devserver serves the database and sign-in, device A
// (in a terminal, real time) plays and wins two levels, device B signs in to the same account,
// A is signed out while it runs and goes back to the first scene, and B sees A's 2 points.
#include "mirel/BuildPaths.h"
#include "platform/EmbeddedServices.h"
#include "tests/app/PtyClient.h"
#include "tests/support/EngineTest.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mirel::test {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
constexpr auto kDeadline = std::chrono::seconds(60);
constexpr const char* kPrompt = PtyClient::kPrompt;

class NetworkEndToEndTest : public EngineTest {
protected:
    void TearDown() override {
        if (_server > 0) {
            kill(_server, SIGKILL);
            waitpid(_server, nullptr, 0);
        }
        EngineTest::TearDown();
    }

    // mirel-devserver --database on free ports, its log in a file; returns its address.
    std::string StartServer() {
        _serverDir = TempDir("server");
        std::string log = _serverDir + "-log.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::string binary = std::string(MIREL_BINARY_DIR) + "/mirel-devserver";
        std::vector<std::string> args{
            binary, "--database", "--server-dir",        _serverDir, "--port", "0", "--daytime-port",
            "0",    "--now",      "2026-03-02T12:00:00Z"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&_server, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        std::regex address(R"(database on (http://127\.0\.0\.1:[0-9]+)/db)");
        for (auto end = Clock::now() + kDeadline; Clock::now() < end;) {
            std::smatch m;
            std::string text = ReadAll(log);
            if (std::regex_search(text, m, address)) return m[1].str();
            usleep(10000);
        }
        ADD_FAILURE() << "the devserver did not start: " << ReadAll(log);
        return {};
    }

    // An e-mail account with its address confirmed, made over the sign-in protocol.
    void MakeAccount(const std::string& base, const std::string& email, const std::string& password) {
        httplib::Client http(base);
        auto call = [&](const std::string& op, const json& body, const std::string& token = "") {
            httplib::Headers h;
            if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
            auto r = http.Post("/auth/v1/" + op, h, body.dump(), "application/json");
            return r ? json::parse(r->body, nullptr, false) : json();
        };
        auto made = call("signUp", {{"email", email}, {"password", password}});
        ASSERT_EQ(made["code"], 0) << made.dump();
        ASSERT_EQ(call("sendVerification", json::object(), made["token"])["code"], 0);
        std::vector<std::string> mails;
        for (auto& e : std::filesystem::directory_iterator(_serverDir + "/outbox"))
            mails.push_back(e.path().string());
        std::sort(mails.begin(), mails.end());
        ASSERT_FALSE(mails.empty());
        std::string link = platform::EmbeddedServices::LinkInMail(mails.back());
        ASSERT_EQ(call("openMailLink", {{"link", link}})["code"], 0);
    }

    std::vector<std::string> ClientArgs(const std::string& base, const std::string& device) {
        std::string work = TempDir(device);
        return {std::string(MIREL_BINARY_DIR) + "/app/mirel",
                "--database",
                base,
                "--data-dir",
                work + "/data",
                "--server-dir",
                work + "/server",
                "--device-id",
                device,
                "--now",
                "2026-03-02T12:00:00Z",
                "--tz",
                "America/Sao_Paulo"};
    }

    void StartInTerminal(std::vector<std::string> args) { term.Start(std::move(args)); }
    std::string ReadUntil(const std::string& text) { return term.ReadUntil(text); }
    std::string Run(const std::string& command) { return term.Run(command + "\r"); }

    // Runs a headless script to its end; returns its exit status and fills `out`.
    int RunScript(std::vector<std::string> args, const std::string& script, std::string& out) {
        std::string file = TempDir("script") + "/b.mirel";
        std::ofstream(file) << script;
        std::string log = file + ".out";
        args.insert(args.begin() + 1, {"--headless", "--script", file});
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(pid, &status, 0);
        out = ReadAll(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t _server = -1;
    std::string _serverDir;
    PtyClient term{kDeadline};
};

TEST_F(NetworkEndToEndTest, TwoDevicesLiveOnOneServer) {
    std::string base = StartServer();
    ASSERT_FALSE(base.empty());
    MakeAccount(base, "ana@exemplo.com", "Senha123!");

    StartInTerminal(ClientArgs(base, "phone-a"));
    ReadUntil(kPrompt);
    Run("ad interstitials off");
    Run("permission deny");
    // The first visit: the purpose message accepted, the home and map tours skipped.
    for (const char* line :
         {"press Li e concordo", "press OK", "wait 3", "press Pular", "wait 4", "press Continuar", "wait 4"})
        Run(line);
    Run("email-signin ana@exemplo.com Senha123!");
    Run("wait 3");
    // An interstitial loaded before the switch went off may still show on the map: closed.
    auto closeAd = [&] {
        if (Run("screen").find("== AdCanvas ==") != std::string::npos) Run("ad close");
    };
    Run("press Jogar"); // signed in: through the play loader to the map, whose first visit has its tour
    Run("wait-for == MapCanvas ==");
    Run("wait 3");
    closeAd();
    for (const char* line : {"press Pular", "wait 4", "press Continuar", "wait 4"})
        Run(line);
    Run("play 1");
    Run("win 3");
    Run("wait 1");
    closeAd();
    Run("press Continuar");
    Run("win 3");
    Run("wait 1");
    closeAd();
    std::string map = Run("press Continuar");
    EXPECT_NE(map.find("[Nível 2 ★★★]"), std::string::npos) << map;
    std::string points = Run("screen");
    EXPECT_NE(points.find("Pontos\n  02"), std::string::npos) << points;

    std::string out;
    int rc =
        RunScript(ClientArgs(base, "phone-b"),
                  "ad interstitials off\nwait 4\npress Li e concordo\npress OK\nwait 3\npress Pular\nwait 4\n"
                  "press Continuar\nwait 4\nemail-signin ana@exemplo.com Senha123!\n"
                  "wait-for Pontos\\n  02\n",
                  out);
    EXPECT_EQ(rc, 0) << out;

    // Device A, still running, hears of it and signs out.
    ReadUntil("This account is now used on another device");
    ReadUntil("Scene 0 (Start) is active");
}

} // namespace
} // namespace mirel::test
