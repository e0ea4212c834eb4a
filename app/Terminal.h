#pragma once
// The interactive console's terminal. On a terminal: a prompt with line editing, a history kept in
// a file and tab completion (libedit); lines printed while the prompt shows go above it. Otherwise
// plain lines in and out, so piped input works the same way.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct editline;
struct history;

namespace mirel::app {

class Terminal {
public:
    // The words that may stand where `word` is being typed; `before` is the line up to the word.
    using Completer =
        std::function<std::vector<std::string>(const std::string& before, const std::string& word)>;

    Terminal(std::string historyFile, Completer completer);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool editing() const { return _el != nullptr; }

    // Shows the prompt and takes keys until a line is complete.
    void ShowPrompt();
    // Waits up to `timeout` for keys; a completed line ends the prompt and is returned. `closed`
    // turns true when the input has ended (end of file, or Ctrl-D on an empty line).
    std::optional<std::string> Poll(std::chrono::milliseconds timeout, bool& closed);
    // Keeps a line in the history (and its file).
    void Remember(const std::string& line);
    // Prints whole lines: above the prompt while it shows, else where the output stands.
    void Print(const std::string& text);

private:
    static unsigned char Complete(editline* el, int ch);
    static unsigned char EndOfInput(editline* el, int ch);
    void EndPrompt();
    std::optional<std::string> PollPlain(std::chrono::milliseconds timeout, bool& closed);

    std::string _historyFile;
    Completer _completer;
    editline* _el = nullptr;
    history* _history = nullptr;
    bool _prompting = false;
    std::string _pending; // plain input not yet split into lines
    bool _eof = false; // the input ended: end of file, or Ctrl-D on an empty line
};

// Completes `word` against `candidates`: the one candidate, or their longest common start; the
// matches are left in `matches`. Case is ignored; what is returned is spelled as the candidates.
std::string CompleteWord(const std::string& word, const std::vector<std::string>& candidates,
                         std::vector<std::string>& matches);

} // namespace mirel::app
