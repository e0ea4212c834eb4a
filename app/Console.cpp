/*
 * Turns lines of text into commands and reports how each one went. Execute strips the comment,
 * fills in variables, splits the line and hands it to the handler stored under its first word;
 * RunScript does this for a whole file and stops at the first failure. The console knows the game
 * only through the callbacks screen, wait, waitUntil and variable, which its owner may swap at any
 * time since they are looked up at each use. A log sink collects entries for the log and
 * expect-log commands.
 */
#include "app/Console.h"

#include "app/ScreenText.h"
#include "engine/Log.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace mirel::app {

// Splits at spaces outside double quotes and drops the quotes, so type name "a b" gives three
// words. Quotes may also begin inside a word, and an unclosed one runs to the end of the line.
// There is no escape for a quote character, and tabs don't separate words.
std::vector<std::string> SplitCommand(const std::string& line) {
    std::vector<std::string> words;
    std::string current;
    // has records that a word has begun even if it is still empty. That keeps "" as an empty
    // argument while a run of spaces adds none.
    bool quoted = false, has = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            has = true;
        } else if (c == ' ' && !quoted) {
            if (has) words.push_back(current);
            current.clear();
            has = false;
        } else {
            current += c;
            has = true;
        }
    }
    if (has) words.push_back(current);
    return words;
}

// Removes one outer pair only and leaves inner quotes. The size check keeps a lone quote character
// from being taken for both ends.
std::string Unquote(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// Turns a typed backslash and n into a line break, so one expectation can span two lines of the
// screen. Other backslashes stay as they are.
std::string ExpectedText(const std::string& rest) {
    std::string text = Unquote(rest), out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Accepts a number only if it fills the whole text: "2.5" passes, while "2.5s" fails because
// conversion stops after 3 of 4 characters. The messages begin with "wants" so that the caller can
// put its command name in front. error may be null.
std::optional<double> ParseSeconds(const std::string& text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<double> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    double s = 0;
    size_t used = 0;
    try {
        s = std::stod(text, &used);
    } catch (...) {
        used = 0;
    }
    // NaN is refused here because it would slip through both range checks below, where comparisons
    // with it are false.
    if (used == 0 || used != text.size() || std::isnan(s))
        return fail("wants a number of seconds, e.g. 2.5, not '" + text + "'");
    if (s < 0) return fail("wants a duration of 0 seconds or more, not " + text);
    // Infinity converts without an error and is caught by this limit.
    if (s > kMaxSeconds)
        return fail("wants at most a day (" + std::to_string(static_cast<int>(kMaxSeconds)) +
                    " seconds), not " + text);
    return s;
}

// Shared by the log command, expect-log and the real-time printer, so a script can match the level
// prefix as well as the message.
std::string LogLine(const engine::LogEntry& entry) {
    return std::string(engine::Log::LevelName(entry.level)) + ": " + entry.message;
}

namespace {
std::optional<engine::LogLevel> ParseLogLevel(const std::string& name) {
    if (name == "info") return engine::LogLevel::Info;
    if (name == "warning") return engine::LogLevel::Warning;
    if (name == "error") return engine::LogLevel::Error;
    return std::nullopt;
}

std::string WaitUsage() {
    return "wants a number of seconds, e.g. wait 2.5";
}

} // namespace

Console::Console() {
    // The sink and most handlers hold this, so the console must stay at one address while they
    // exist. The destructor takes the sink away again.
    _sink = engine::Log::AddSink([this](const engine::LogEntry& e) { _log.push_back(e); });
    Add("help", "help", "list the commands", [this](auto&, auto&) { return CommandResult{true, Help()}; });
    Add("screen", "screen [--all]", "print the screen (--all: long lists unfolded)",
        [this](const std::vector<std::string>& a, auto&) {
            bool all = a.size() == 1 && a[0] == "--all";
            if (!a.empty() && !all) return CommandResult{false, "screen takes only --all"};
            std::string shown = screen ? screen() : "";
            return CommandResult{true, all ? shown : FoldLongLists(shown)};
        });
    Add("wait", "wait SECONDS", "let time pass (up to a day)",
        [this](const std::vector<std::string>& a, auto&) {
            std::string error;
            // A wrong number of arguments leaves error empty, and the general usage text is shown;
            // a bad number brings its own message.
            auto s = a.size() == 1 ? ParseSeconds(a[0], &error) : std::nullopt;
            if (!s) return CommandResult{false, "wait " + (error.empty() ? WaitUsage() : error)};
            if (wait) wait(*s);
            return CommandResult{true, ""};
        });
    // Builds both expect and expect-not. The command succeeds when finding the text agrees with
    // present; otherwise the message carries the text as typed and the whole screen.
    auto expectScreen = [this](bool present) {
        return [this, present](const std::vector<std::string>&, const std::string& rest) {
            std::string want = ExpectedText(rest);
            // An empty text is found in every string, so expect would always pass and expect-not
            // always fail.
            if (want.empty()) return CommandResult{false, "expect wants a text"};
            std::string shown = screen ? screen() : "";
            bool found = shown.find(want) != std::string::npos;
            if (found == present) return CommandResult{true, ""};
            CommandResult r{false, (present ? "not on screen: " : "on screen: ") + rest + "\n" + shown};
            r.failedExpectation = true;
            return r;
        };
    };
    Add("expect", "expect TEXT", "fail unless the screen shows TEXT", expectScreen(true));
    // For sessions whose answers come over a real network: virtual time alone cannot say when.
    Add("wait-for", "wait-for TEXT",
        "let time pass until the screen shows TEXT, checked every frame (at most 120 s)",
        [this](const std::vector<std::string>&, const std::string& rest) {
            std::string want = ExpectedText(rest);
            if (want.empty()) return CommandResult{false, "wait-for wants a text"};
            constexpr double kStep = 0.1, kLimit = 120;
            std::string shown;
            // Keeps the screen it last looked at, so the failure message shows the one that was
            // tested and not a newer one.
            auto shows = [&] {
                shown = screen ? screen() : "";
                return shown.find(want) != std::string::npos;
            };
            // Every frame, so a text shown for a single frame is not stepped over.
            if (waitUntil) {
                if (waitUntil(shows, kLimit)) return CommandResult{true, ""};
            } else {
                // Used when no waitUntil is set: looks first, then waits a tenth of a second, up
                // to the limit. Without wait as well, the screen is checked just once.
                for (double waited = 0;; waited += kStep) {
                    if (shows()) return CommandResult{true, ""};
                    if (waited >= kLimit || !wait) break;
                    wait(kStep);
                }
            }
            CommandResult r{false, "not on screen after 120 s: " + rest + "\n" + shown};
            r.failedExpectation = true;
            return r;
        });
    Add("expect-not", "expect-not TEXT", "fail if the screen shows TEXT", expectScreen(false));
    Add("expect-log", "expect-log TEXT",
        "fail unless a log line after the one the last expect-log matched contains TEXT",
        [this](const std::vector<std::string>&, const std::string& rest) {
            std::string want = Unquote(rest);
            if (want.empty()) return CommandResult{false, "expect-log wants a text"};
            // The search begins after the last match, and only a match moves that point. With
            // entries A, B, A, a first expect-log A matches the first entry and a second one the
            // third; B would then fail, as it lies behind. A failed search leaves the point where
            // it was.
            for (size_t i = _expectLogFrom; i < _log.size(); ++i)
                if (auto line = LogLine(_log[i]); line.find(want) != std::string::npos) {
                    _expectLogFrom = i + 1;
                    return CommandResult{true, line};
                }
            CommandResult r{false, "no log line since the last expect-log contains: " + rest};
            r.failedExpectation = true;
            return r;
        });
    Add("log", "log [N] [--level warning|error]",
        "print the last N log lines (default 20), or only those at a level and above",
        [this](const std::vector<std::string>& a, auto&) {
            const std::string usage = "usage: log [N] [--level info|warning|error]";
            size_t n = 20;
            engine::LogLevel least = engine::LogLevel::Info;
            // Count and level may come in either order, and a repeated one overrides the earlier.
            for (size_t k = 0; k < a.size(); ++k) {
                if (a[k] == "--level") {
                    auto level = k + 1 < a.size() ? ParseLogLevel(a[k + 1]) : std::nullopt;
                    if (!level) return CommandResult{false, usage};
                    least = *level;
                    ++k;
                    continue;
                }
                size_t used = 0;
                long long v = -1;
                try {
                    v = std::stoll(a[k], &used);
                } catch (...) {
                }
                // v keeps its -1 when the conversion throws, so words, overflowing numbers and
                // negative counts all end here. "5x" fails on the length, as only one of its two
                // characters was used.
                if (v < 0 || used != a[k].size())
                    return CommandResult{false, "log wants a count, e.g. log 50; " + usage};
                n = static_cast<size_t>(v);
            }
            std::vector<const engine::LogEntry*> kept;
            // Filtering comes before counting: log 5 --level error prints the last five errors,
            // not the errors among the last five lines.
            for (auto& e : _log)
                if (e.level >= least) kept.push_back(&e);
            std::string out;
            // The sizes are unsigned, so the comparison must come before the subtraction. With 50
            // entries and n at 20 printing starts at 30; with 12 it starts at 0.
            for (size_t i = kept.size() > n ? kept.size() - n : 0; i < kept.size(); ++i)
                out += LogLine(*kept[i]) + "\n";
            return CommandResult{true, out};
        });
    Add("quit", "quit", "leave", [](auto&, auto&) {
        CommandResult r;
        r.quit = true;
        return r;
    });
}

Console::~Console() {
    engine::Log::RemoveSink(_sink);
}

// A name that already exists is overwritten, so the later registration wins.
void Console::Add(const std::string& name, const std::string& usage, const std::string& help,
                  Handler handler) {
    _commands[name] = Command{usage, help, std::move(handler)};
}

std::string Console::Help() const {
    std::ostringstream out;
    out << "Commands:\n";
    for (auto& [name, c] : _commands) {
        out << "  " << c.usage;
        // Pads the usage to 34 columns: "screen [--all]" has 14 characters and gets 20 spaces. A
        // longer usage gets none.
        for (size_t i = c.usage.size(); i < 34; ++i)
            out << ' ';
        out << c.help << "\n";
    }
    out << "A # starts a comment. \"Double quotes\" keep words together; in expect, \\n stands for a line\n"
           "break of the screen. $uid is the signed-in user's id (the last one seen after a sign-out).\n";
    return out.str();
}

std::vector<std::string> Console::CommandNames() const {
    std::vector<std::string> names;
    for (auto& [name, c] : _commands)
        names.push_back(name);
    return names;
}

// Blank lines and pure comments succeed with no output. Variables are filled in before the line is
// split, so one inside double quotes is replaced too.
CommandResult Console::Execute(const std::string& line) {
    std::string text = line;
    // A hash counts as a comment only at the start of the line or after a space, which lets a word
    // such as "A#1" keep it.
    if (auto hash = text.find('#'); hash != std::string::npos && (hash == 0 || text[hash - 1] == ' '))
        text = text.substr(0, hash);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
        text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return CommandResult{true, ""};
    text = text.substr(start);
    for (const char* name : {"$uid"}) {
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
            std::string value = variable ? variable(name) : "";
            // A variable without a value fails the line before any handler runs, so no command
            // acts on a blank id.
            if (value.empty())
                return CommandResult{false, std::string(name) + " is not set (nobody is signed in)"};
            text.replace(at, std::string(name).size(), value);
            // Continues after the inserted value, so a value that contained the variable's name
            // itself couldn't loop forever.
            at += value.size();
        }
    }
    auto words = SplitCommand(text);
    if (words.empty()) return CommandResult{true, ""};
    auto it = _commands.find(words[0]);
    if (it == _commands.end()) return CommandResult{false, "unknown command '" + words[0] + "' (type help)"};
    // Handlers get the line in two forms: args are the split words without quotes, rest is the raw
    // text after the command name. For expect "Level 3" the one argument is Level 3, while rest
    // still has its quotes and inner spacing.
    std::string rest = text.size() > words[0].size() ? text.substr(words[0].size() + 1) : "";
    rest.erase(0, rest.find_first_not_of(" \t") == std::string::npos ? rest.size()
                                                                     : rest.find_first_not_of(" \t"));
    std::vector<std::string> args(words.begin() + 1, words.end());
    // A standard exception from a handler becomes an ordinary failed result, so it doesn't end the
    // session.
    try {
        return it->second.handler(args, rest);
    } catch (const std::exception& e) {
        return CommandResult{false, words[0] + ": " + e.what()};
    }
}

// Returns 2 when the file can't be opened, 1 at the first line that fails, and 0 at the end of the
// file or at quit.
int Console::RunScript(const std::string& path, std::ostream& out) {
    std::ifstream in(path);
    if (!in) {
        out << "cannot open script " << path << "\n";
        return 2;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a failure message matches the
        // file.
        ++number;
        auto result = Execute(line);
        std::string trimmed = line;
        // Blank and comment lines have run as empty commands and are not echoed. The first test
        // also guards the second, which would otherwise index past the end of a blank line.
        if (trimmed.find_first_not_of(" \t\r") == std::string::npos ||
            trimmed[trimmed.find_first_not_of(" \t")] == '#')
            continue;
        out << "> " << line << "\n";
        if (!result.output.empty()) out << result.output << (result.output.back() == '\n' ? "" : "\n");
        // Tested before quit, so a failed command ends the script with 1 even if it also asked to
        // leave.
        if (!result.ok) {
            out << path << ":" << number << ": "
                << (result.failedExpectation ? "expectation failed" : "error") << "\n";
            return 1;
        }
        if (result.quit) break;
    }
    return 0;
}

} // namespace mirel::app
