// The console's own commands and how it prints: bounded waits, log filters, folded lists, colours,
// completion.
#include "app/Console.h"
#include "app/ScreenText.h"
#include "app/Terminal.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <limits>

namespace mirel::test {
namespace {

using app::CommandResult;
using app::Console;

class ConsoleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Records the duration instead of letting time pass, so a wait of a whole day costs
        // nothing and a test can see exactly what was asked for.
        console.wait = [this](double s) { waited.push_back(s); };
    }
    Console console;
    std::vector<double> waited;
};

TEST_F(ConsoleTest, WaitTakesUpToADayAndRefusesEndlessOrBrokenDurations) {
    struct Case {
        const char* line;
        bool ok;
        const char* says; // part of the error
    } cases[] = {
        {"wait 2.5", true, ""},
        {"wait 0", true, ""},
        {"wait 86400", true, ""},
        {"wait 86400.5", false, "at most a day"},
        {"wait inf", false, "at most a day"},
        {"wait 1e308", false, "at most a day"},
        {"wait 1e400", false, "number of seconds"}, // out of the double range
        {"wait nan", false, "number of seconds"},
        {"wait -1", false, "0 seconds or more"},
        {"wait 2s", false, "number of seconds"},
        {"wait", false, "number of seconds"},
        {"wait 1 2", false, "number of seconds"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count below belongs to this line alone.
        waited.clear();
        auto r = console.Execute(c.line);
        EXPECT_EQ(r.ok, c.ok) << c.line << ": " << r.output;
        // An empty text is found in any output, so the accepted cases pass this check without a
        // message.
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.line << ": " << r.output;
        // A refused line must not reach the wait at all; an error printed after waiting would fail
        // here.
        EXPECT_EQ(waited.size(), c.ok ? 1u : 0u) << c.line;
    }
    waited.clear();
    console.Execute("wait 86400");
    // The limit itself is allowed and arrives unchanged.
    EXPECT_EQ(waited, std::vector<double>{86400});
    // Written out in full this is a finite number of 309 digits before the point, so it has to be
    // refused for its size and not as infinity.
    EXPECT_FALSE(app::ParseSeconds(std::to_string(std::numeric_limits<double>::max())));
}

TEST_F(ConsoleTest, WaitForChecksTheScreenAfterEveryFrameAndGivesUpAfter120Seconds) {
    // A text on screen for a single frame of virtual time is not stepped over.
    console.waitUntil = [](const std::function<bool()>& done, double limit) {
        return engine::Engine::RunUntil(done, limit);
    };
    int frame = 0;
    // The hook counts frames, which lets the screen below change at a known one.
    int id = engine::Engine::AddFrameHook([&] { ++frame; });
    // The text is there at frame 7 and gone at frame 8, so a check that skipped that frame would
    // run on to the time limit.
    console.screen = [&] { return frame == 7 ? std::string("99%") : "frame " + std::to_string(frame); };
    auto r = console.Execute("wait-for 99%");
    EXPECT_TRUE(r.ok) << r.output;
    EXPECT_EQ(frame, 7);
    // This screen does not contain the text sought, so the second wait can end only by giving up.
    console.screen = [] { return std::string("home"); };
    double from = engine::Time::unscaledTime;
    r = console.Execute("wait-for map");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.failedExpectation);
    EXPECT_NE(r.output.find("not on screen after 120 s: map"), std::string::npos) << r.output;
    // Measured on the engine's unscaled clock; the tolerance leaves room for the frame that
    // crosses the limit.
    EXPECT_NEAR(engine::Time::unscaledTime - from, 120, 0.1);
    // The hook refers to the local frame counter, so it has to go before the test returns.
    engine::Engine::RemoveFrameHook(id);
}

TEST_F(ConsoleTest, LogPrintsTheLastLinesAtALevelAndAbove) {
    engine::Log::Info("um");
    engine::Log::Warning("dois");
    engine::Log::Error("três");
    engine::Log::Info("quatro");
    EXPECT_EQ(console.Execute("log").output, "info: um\nwarning: dois\nerror: três\ninfo: quatro\n");
    EXPECT_EQ(console.Execute("log 2").output, "error: três\ninfo: quatro\n");
    EXPECT_EQ(console.Execute("log --level warning").output, "warning: dois\nerror: três\n");
    // The level filter comes before the count: the last line of all is an info line, yet the
    // answer is the last one at warning or above.
    EXPECT_EQ(console.Execute("log 1 --level warning").output, "error: três\n");
    // Options and count may come in either order, and asking for more lines than there are gives
    // those there are.
    EXPECT_EQ(console.Execute("log --level error 5").output, "error: três\n");
    // A missing level, an unknown level, a negative count and a word in place of the count are
    // each refused.
    for (const char* bad : {"log --level", "log --level loud", "log -3", "log x"})
        EXPECT_FALSE(console.Execute(bad).ok) << bad;
}

TEST_F(ConsoleTest, ScreenFoldsLongListsAndAllShowsEverything) {
    std::string shown = "== Map ==\n";
    // Levels 4 to 30 make 27 rows, which fold into one with the state in the plural.
    for (int n = 4; n <= 30; ++n)
        shown += "  Nível " + std::to_string(n) + " (bloqueado)\n";
    console.screen = [&] { return shown; };
    EXPECT_EQ(console.Execute("screen").output, "== Map ==\n  Nível 4 … Nível 30 (bloqueados)\n");
    EXPECT_EQ(console.Execute("screen --all").output, shown);
    // What is expected is read from the whole screen.
    EXPECT_TRUE(console.Execute("expect Nível 17 (bloqueado)").ok);
    EXPECT_FALSE(console.Execute("screen --some").ok);
}

TEST(ScreenText, FoldsOnlyLongRunsCountingUpByOne) {
    // Five rows are the shortest run that folds. The rows must also agree in the text around the
    // number: level 6 follows level 5 but has other stars, so it stays outside. A last row without
    // a line break folds as well and gets none added.
    struct Case {
        std::string in, out;
    } cases[] = {
        // Four alike stay as they are.
        {"  Nível 1 (bloqueado)\n  Nível 2 (bloqueado)\n  Nível 3 (bloqueado)\n  Nível 4 (bloqueado)\n",
         "  Nível 1 (bloqueado)\n  Nível 2 (bloqueado)\n  Nível 3 (bloqueado)\n  Nível 4 (bloqueado)\n"},
        // Buttons fold with their brackets; what follows the run stays.
        {"  [Nível 1 ★★★]\n  [Nível 2 ★★★]\n  [Nível 3 ★★★]\n  [Nível 4 ★★★]\n  [Nível 5 ★★★]\n  [Nível 6 "
         "★☆☆]\n",
         "  [Nível 1 … Nível 5 ★★★]\n  [Nível 6 ★☆☆]\n"},
        // A gap in the numbers ends a run.
        {"  Nível 1\n  Nível 2\n  Nível 3\n  Nível 5\n  Nível 6\n",
         "  Nível 1\n  Nível 2\n  Nível 3\n  Nível 5\n  Nível 6\n"},
        {"a 1\na 2\na 3\na 4\na 5", "a 1 … a 5"},
        {"Total\n  0\n  1\n", "Total\n  0\n  1\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::FoldLongLists(c.in), c.out) << c.in;
}

TEST(ScreenText, ColourMarkUpBecomesTerminalColoursAndOtherMarkUpStays) {
    // The terminal's reset ends every colour at once, so closing an inner colour has to set the
    // outer one again: after the red b comes a reset and then yellow. A colour left open is ended
    // with the text, and an unknown colour name keeps both its tags.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"<color=green>+3</color>", "\033[32m+3\033[0m"},
        {"<color=red>-40</color> pix", "\033[31m-40\033[0m pix"},
        {"<color=#FF8000>x</color>", "\033[38;2;255;128;0mx\033[0m"},
        {"<color=yellow>a <color=red>b</color> c</color>", "\033[33ma \033[31mb\033[0m\033[33m c\033[0m"},
        // Each line ends its colour and takes it up again.
        {"<color=green>1\n2</color>", "\033[32m1\033[0m\n\033[32m2\033[0m"},
        {"<color=nocolour>x</color>", "<color=nocolour>x</color>"},
        {"<b>x</b> </color>", "<b>x</b> </color>"},
        {"<color=green>open", "\033[32mopen\033[0m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::TerminalColours(c.in), c.out) << c.in;
}

TEST(ScreenText, CompletionTakesTheOneMatchOrTheCommonStart) {
    // Each call refills this list, so it holds the matches of the latest word only.
    std::vector<std::string> matches;
    const std::vector<std::string> labels = {"Jogar", "Extrato", "Sair", "Jogar e ganhar pontos"};
    EXPECT_EQ(app::CompleteWord("Jo", {"Jogar", "Extrato"}, matches), "Jogar");
    EXPECT_EQ(matches, std::vector<std::string>{"Jogar"});
    // Case is ignored, so two labels match, and the result is their common start in the label's
    // own spelling.
    EXPECT_EQ(app::CompleteWord("jo", labels, matches), "Jogar");
    EXPECT_EQ(matches.size(), 2u);
    EXPECT_EQ(app::CompleteWord("ex", labels, matches), "Extrato");
    // With no match the typed word comes back as it was and the list is emptied.
    EXPECT_EQ(app::CompleteWord("Zz", labels, matches), "Zz");
    EXPECT_TRUE(matches.empty());
    // An empty word matches both commands, which share just their first letter.
    EXPECT_EQ(app::CompleteWord("", {"press", "play"}, matches), "p");
}

} // namespace
} // namespace mirel::test
