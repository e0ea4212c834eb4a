// The real client in a pseudo-terminal, typed at as a person would: each command's screen is the
// settled one, Tab completes, Up recalls, back leaves the map. Real time, so every read waits for
// its text with a deadline instead of a fixed pause.
#include "mirel/BuildPaths.h"
#include "tests/app/PtyClient.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FirstVisit.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

namespace mirel::test {
namespace {

using Clock = PtyClient::Clock;
// Generous: a loaded machine or a sanitizer build is slow, and a pass takes a few seconds anyway.
constexpr auto kDeadline = std::chrono::seconds(30);
constexpr const char* kPrompt = PtyClient::kPrompt;

class ConsoleEndToEndTest : public EngineTest {
protected:
    void Start() {
        std::string work = TempDir("client");
        term.Start({std::string(MIREL_BINARY_DIR) + "/app/mirel", "--data-dir", work + "/device",
                    "--server-dir", work + "/server", "--device-id", "pty-device", "--now",
                    "2026-03-02T12:00:00Z", "--tz", "America/Sao_Paulo"});
    }
    void Type(const std::string& keys) { term.Type(keys); }
    std::string ReadUntil(const std::string& text) { return term.ReadUntil(text); }
    std::string Run(const std::string& keys) { return term.Run(keys); }

    PtyClient term{kDeadline};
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
    Run("wait-for == MapCanvas ==\r"); // the play loader brings the map in
    std::string playing = Run("play 1\r");
    EXPECT_NE(playing.find("Jogando nível 1\n  Vidas\n  5"), std::string::npos) << playing;

    // The win screen after its count-up: the total already holds the new point.
    std::string won = Run("win 3\r");
    EXPECT_NE(won.find("Total de pontos\n  1\n  Pontos ganhos\n  1"), std::string::npos) << won;

    Type("quit\r");
    int status = -1;
    auto deadline = Clock::now() + kDeadline;
    while (Clock::now() < deadline) {
        if (waitpid(term.pid, &status, WNOHANG) == term.pid) {
            term.pid = -1;
            break;
        }
        term.Drain(50);
    }
    ASSERT_EQ(term.pid, -1) << "the client did not quit";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << status << "\n"
        << PtyClient::Clean(term.output).substr(term.read);
}

} // namespace
} // namespace mirel::test
