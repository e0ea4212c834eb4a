// The real client in a pseudo-terminal, typed at as a person would: each command's screen is the
// settled one, Tab completes, Up recalls, back leaves the map. Real time, so every read waits for
// its text with a deadline instead of a fixed pause.
#include "mirel/BuildPaths.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FirstVisit.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>

namespace mirel::test {
namespace {

using Clock = std::chrono::steady_clock;
// Generous: a loaded machine or a sanitizer build is slow, and a pass takes a few seconds anyway.
constexpr auto kDeadline = std::chrono::seconds(30);
constexpr const char* kPrompt = "mirel> ";

class ConsoleEndToEndTest : public EngineTest {
protected:
    void TearDown() override {
        if (_child > 0) {
            kill(_child, SIGKILL);
            waitpid(_child, nullptr, 0);
        }
        if (_master >= 0) close(_master);
        EngineTest::TearDown();
    }

    void Start() {
        std::string work = TempDir("client");
        std::string device = work + "/device", server = work + "/server";
        winsize size{40, 200, 0, 0};
        _child = forkpty(&_master, nullptr, nullptr, &size);
        ASSERT_GE(_child, 0);
        if (_child == 0) {
            setenv("TERM", "xterm", 1);
            std::string mirel = std::string(MIREL_BINARY_DIR) + "/app/mirel";
            execl(mirel.c_str(), mirel.c_str(), "--data-dir", device.c_str(), "--server-dir", server.c_str(),
                  "--device-id", "pty-device", "--now", "2026-03-02T12:00:00Z", "--tz", "America/Sao_Paulo",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    void Type(const std::string& keys) {
        ASSERT_EQ(write(_master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads until `text` shows after what was already read; returns what came up to and with it
    // (without carriage returns and terminal control sequences).
    std::string ReadUntil(const std::string& text) {
        auto deadline = Clock::now() + kDeadline;
        for (;;) {
            std::string clean = Clean(_output);
            if (auto at = clean.find(text, _read); at != std::string::npos) {
                std::string chunk = clean.substr(_read, at + text.size() - _read);
                _read = at + text.size();
                return chunk;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            pollfd fd{_master, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[4096];
            ssize_t n = read(_master, buffer, sizeof buffer);
            if (n <= 0) break;
            _output.append(buffer, static_cast<size_t>(n));
        }
        ADD_FAILURE() << "no \"" << text << "\" within the deadline; the terminal showed:\n"
                      << Clean(_output).substr(_read);
        return {};
    }

    // What a command printed: everything up to the next prompt.
    std::string Run(const std::string& keys) {
        Type(keys);
        return ReadUntil(kPrompt);
    }

    // Without carriage returns and CSI sequences (cursor moves, clearing, colours).
    static std::string Clean(const std::string& raw) {
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r') continue;
            if (raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
                i += 2;
                while (i < raw.size() &&
                       (std::isdigit(static_cast<unsigned char>(raw[i])) || raw[i] == ';' || raw[i] == '?'))
                    ++i;
                continue; // i is on the final letter
            }
            out += raw[i];
        }
        return out;
    }

    pid_t _child = -1;
    int _master = -1;
    std::string _output;
    size_t _read = 0;
};

TEST_F(ConsoleEndToEndTest, ScreensArePrintedSettledAndTheLineEditorCompletesAndRecalls) {
    Start();
    ReadUntil("Starting");
    std::string home = ReadUntil(kPrompt);
    EXPECT_NE(home.find("== Home =="), std::string::npos) << home;
    EXPECT_NE(home.find("[Jogar]"), std::string::npos) << home;
    // The map's interstitial is drawn at random: a draw above every probability keeps it away.
    Run("ad draw 1\r");
    for (const auto& line : FirstHomeVisitLines())
        Run(line + "\r");

    // Tab completes the label; the press shows the popup it opened, not the loading screen before it.
    Type("press Jo\t");
    ReadUntil("press Jogar");
    std::string popup = Run("\r");
    EXPECT_NE(popup.find("Você está jogando sem cadastro"), std::string::npos) << popup;
    EXPECT_NE(popup.find("[Continuar]"), std::string::npos) << popup;
    EXPECT_EQ(popup.find("loading overlay"), std::string::npos) << popup;

    Run("press Continuar\r");
    for (const auto& line : FirstMapVisitLines())
        Run(line + "\r");
    std::string map = Run("screen\r");
    EXPECT_NE(map.find("[Nível 1 ☆☆☆]"), std::string::npos) << map;
    EXPECT_NE(map.find("Nível 2 … Nível 30 (bloqueados)"), std::string::npos) << map;
    EXPECT_NE(map.find("[Voltar]"), std::string::npos) << map;

    std::string back = Run("back\r");
    EXPECT_NE(back.find("== Home =="), std::string::npos) << back;
    EXPECT_EQ(back.find("MapCanvas"), std::string::npos) << back;

    // Up brings back the last command: back again, with nowhere left to go.
    std::string again = Run("\x1b[A\r");
    EXPECT_NE(again.find("back"), std::string::npos) << again;
    EXPECT_NE(again.find("nothing to go back from"), std::string::npos) << again;

    Run("press Jogar\r");
    std::string playing = Run("play 1\r");
    EXPECT_NE(playing.find("Jogando nível 1\n  Vidas\n  5"), std::string::npos) << playing;

    // The win screen after its count-up: the total already holds the new point.
    std::string won = Run("win 3\r");
    EXPECT_NE(won.find("Total de pontos\n  1\n  Pontos ganhos\n  1"), std::string::npos) << won;

    Type("quit\r");
    int status = -1;
    auto deadline = Clock::now() + kDeadline;
    while (Clock::now() < deadline) {
        if (waitpid(_child, &status, WNOHANG) == _child) {
            _child = -1;
            break;
        }
        // Keep the terminal drained so the client never blocks writing to it.
        char buffer[4096];
        pollfd fd{_master, POLLIN, 0};
        if (poll(&fd, 1, 50) > 0)
            if (ssize_t n = read(_master, buffer, sizeof buffer); n > 0)
                _output.append(buffer, static_cast<size_t>(n));
    }
    ASSERT_EQ(_child, -1) << "the client did not quit";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n"
                                                               << Clean(_output).substr(_read);
}

} // namespace
} // namespace mirel::test
