#pragma once
// The client console: commands typed in a terminal (real time) or read from a script (virtual
// time). Commands that reach into the game, the screens or the embedded services go through hooks
// that the client installs, so the console itself stays small.
#include <functional>
#include <map>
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
    using Handler = std::function<CommandResult(const std::vector<std::string>& args, const std::string& rest)>;

    Console();
    ~Console();

    // Registers a command; `usage` and `help` appear in the help text.
    void Add(const std::string& name, const std::string& usage, const std::string& help, Handler handler);
    CommandResult Execute(const std::string& line);
    std::string Help() const;

    // How time passes for "wait" (virtual in scripts, real in a terminal).
    std::function<void(double seconds)> wait;
    // What the screen shows, for "screen" and "expect".
    std::function<std::string()> screen;
    // Words replaced before a command runs ("$uid" -> the signed-in user's id).
    std::function<std::string(const std::string& word)> variable;

    // Runs a script: echoes each command with its result; stops at the first failed expect or error.
    int RunScript(const std::string& path, std::ostream& out);

    const std::vector<std::string>& LogLines() const { return _log; }

private:
    struct Command {
        std::string usage, help;
        Handler handler;
    };
    std::map<std::string, Command> _commands;
    std::vector<std::string> _log;
    size_t _expectLogFrom = 0;
    int _sink;
};

// Splits a command line: words separated by spaces, "double quotes" group words.
std::vector<std::string> SplitCommand(const std::string& line);
// The text without one pair of surrounding double quotes, if it has them.
std::string Unquote(const std::string& text);

} // namespace mirel::app
