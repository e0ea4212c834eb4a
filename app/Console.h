#pragma once
// The client console: commands typed in a terminal (real time) or read from a script (virtual
// time). Commands that reach into the game, the screens or the embedded services go through hooks
// that the client installs, so the console itself stays small.
#include "engine/Log.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mirel::app {

struct CommandResult {
    bool ok = true;
    std::string output;
    bool failedExpectation = false; // an expect that did not hold ends a script
    bool quit = false;
};

class Console {
public:
    using Handler =
        std::function<CommandResult(const std::vector<std::string>& args, const std::string& rest)>;

    Console();
    ~Console();

    // Registers a command; `usage` and `help` appear in the help text.
    void Add(const std::string& name, const std::string& usage, const std::string& help, Handler handler);
    CommandResult Execute(const std::string& line);
    std::string Help() const;
    std::vector<std::string> CommandNames() const;

    // How time passes for "wait" (virtual in scripts, real in a terminal).
    std::function<void(double seconds)> wait;
    // Lets time pass frame by frame until `done` holds (true) or `limit` seconds have passed
    // (false), for "wait-for"; without it, "wait-for" checks after every 0.1 s of "wait".
    std::function<bool(const std::function<bool()>& done, double limit)> waitUntil;
    // What the screen shows, for "screen" and "expect".
    std::function<std::string()> screen;
    // Words replaced before a command runs ("$uid" -> the signed-in user's id).
    std::function<std::string(const std::string& word)> variable;

    // Runs a script: echoes each command with its result; stops at the first failed expect or error.
    int RunScript(const std::string& path, std::ostream& out);

    // Everything logged since the console was made, in order.
    const std::vector<engine::LogEntry>& LogEntries() const { return _log; }

private:
    struct Command {
        std::string usage, help;
        Handler handler;
    };
    std::map<std::string, Command> _commands;
    std::vector<engine::LogEntry> _log;
    size_t _expectLogFrom = 0;
    int _sink;
};

// A log entry as the console prints it: "warning: text".
std::string LogLine(const engine::LogEntry& entry);

// Durations typed or passed on the command line go up to a day: a longer one is a typo, and an
// endless one would never give the console back.
inline constexpr double kMaxSeconds = 24 * 60 * 60;
// Seconds from 0 to kMaxSeconds; otherwise nullopt and, in `error`, why ("wants ...").
std::optional<double> ParseSeconds(const std::string& text, std::string* error = nullptr);

// Splits a command line: words separated by spaces, "double quotes" group words.
std::vector<std::string> SplitCommand(const std::string& line);
// The text without one pair of surrounding double quotes, if it has them.
std::string Unquote(const std::string& text);
// An expected text as written after a command: unquoted, and "\n" stands for a line break of the screen.
std::string ExpectedText(const std::string& rest);

} // namespace mirel::app
