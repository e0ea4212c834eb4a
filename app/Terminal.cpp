/*
 * Reads command lines and prints output in one of two modes, chosen once in the constructor. With
 * a terminal at both ends, libedit takes one key at a time, so Poll can return to the caller's
 * loop while a line is half typed; otherwise PollPlain cuts raw input into lines. A flag says
 * whether the prompt is on screen: Poll raises it, a finished line lowers it, and Print uses it to
 * decide how to write. The key handlers are static functions that find their object through
 * libedit's client data.
 */
#include "app/Terminal.h"

#include <histedit.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace mirel::app {
namespace {

constexpr const char* kPrompt = "mirel> ";
constexpr int kHistorySize = 500;

const char* Prompt(EditLine*) {
    return kPrompt;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool StartsWithNoCase(const std::string& text, const std::string& start) {
    return text.size() >= start.size() && Lower(text.substr(0, start.size())) == Lower(start);
}

// Flushes at once, because libedit draws the prompt through the same stdout and the two must
// appear in order.
void WriteAll(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

// With "ba" typed and "Back" and "Balance" to choose from, both match and the result is "Ba", in
// the first match's spelling. An empty word matches every candidate; no match returns the word
// unchanged.
std::string CompleteWord(const std::string& word, const std::vector<std::string>& candidates,
                         std::vector<std::string>& matches) {
    matches.clear();
    for (auto& c : candidates)
        if (StartsWithNoCase(c, word) && std::find(matches.begin(), matches.end(), c) == matches.end())
            matches.push_back(c);
    if (matches.empty()) return word;
    std::string common = matches.front();
    for (auto& m : matches) {
        size_t n = 0;
        while (n < common.size() && n < m.size() &&
               std::tolower(static_cast<unsigned char>(common[n])) ==
                   std::tolower(static_cast<unsigned char>(m[n])))
            ++n;
        common.resize(n);
    }
    // A shorter common start keeps what was typed.
    return common.size() >= word.size() ? common : word;
}

Terminal::Terminal(std::string historyFile, Completer completer)
    : _historyFile(std::move(historyFile)), _completer(std::move(completer)) {
    // If either end is piped, _el stays null, and that is what sends Poll to the plain reader.
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
    _el = el_init("mirel", stdin, stdout, stderr);
    if (!_el) return;
    HistEvent ev;
    _history = history_init();
    history(_history, &ev, H_SETSIZE, kHistorySize);
    history(_history, &ev, H_SETUNIQUE, 1);
    if (!_historyFile.empty()) history(_history, &ev, H_LOAD, _historyFile.c_str());
    el_set(_el, EL_EDITOR, "emacs");
    el_set(_el, EL_SIGNAL, 0); // Ctrl-C reaches the client's own handler
    el_set(_el, EL_PROMPT, Prompt);
    el_set(_el, EL_HIST, history, _history);
    // Complete and EndOfInput get only the EditLine, so this pointer is their way back to the
    // object. It is also why the object must not be copied.
    el_set(_el, EL_CLIENTDATA, this);
    // The wide form: the narrow one copies the names and never frees them.
    el_wset(_el, EL_ADDFN, L"mirel-complete", L"complete a command or a button's label", &Terminal::Complete);
    el_set(_el, EL_BIND, "^I", "mirel-complete", nullptr);
    el_wset(_el, EL_ADDFN, L"mirel-eof", L"end the input on an empty line, else delete forward",
            &Terminal::EndOfInput);
    el_set(_el, EL_BIND, "^D", "mirel-eof", nullptr);
}

Terminal::~Terminal() {
    if (_el) {
        // Leaves edit mode while the editor still exists, so the shell gets its terminal back in
        // the normal mode.
        EndPrompt();
        el_end(_el);
    }
    if (_history) history_end(_history);
}

void Terminal::ShowPrompt() {
    if (!_el || _prompting) return;
    _prompting = true;
    // Switching to one key at a time draws the prompt and puts the terminal in edit mode.
    el_set(_el, EL_UNBUFFERED, 1);
}

void Terminal::EndPrompt() {
    if (!_prompting) return;
    _prompting = false;
    el_set(_el, EL_UNBUFFERED, 0);
}

void Terminal::Print(const std::string& text) {
    if (text.empty()) return;
    std::string out = text.back() == '\n' ? text : text + "\n";
    if (!_prompting) {
        WriteAll(out);
        return;
    }
    // Edit mode does not turn line feeds into new lines: write both, then draw the prompt again.
    std::string raw = "\r\033[K";
    for (char c : out) {
        if (c == '\n') raw += '\r';
        raw += c;
    }
    WriteAll(raw);
    el_set(_el, EL_REFRESH);
}

// Returns nullopt both when nothing came and when the line is still incomplete; only `closed`
// tells the caller to stop.
std::optional<std::string> Terminal::Poll(std::chrono::milliseconds timeout, bool& closed) {
    if (!_el) return PollPlain(timeout, closed);
    if (!_prompting) ShowPrompt();
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    // Zero is a timeout and a negative result includes a wait cut short by a signal; both hand
    // control back to the caller's loop.
    if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    int count = 0;
    const char* buffer = el_gets(_el, &count);
    if (!buffer || count <= 0) {
        // Ctrl-D on an empty line, or the terminal went away.
        if (!buffer) {
            EndPrompt();
            closed = true;
        }
        return std::nullopt;
    }
    std::string typed(buffer, static_cast<size_t>(count));
    // In one-key mode el_gets returns the line as it stands after each key. Only a line break at
    // its end means Enter was pressed; until then the prompt stays up.
    if (typed.back() != '\n') return std::nullopt;
    typed.pop_back();
    EndPrompt();
    if (_eof) {
        closed = true;
        return std::nullopt;
    }
    return typed;
}

// Blank lines are not kept. Each call saves the history to its file, so a session that ends
// abruptly keeps what was entered; with no file name the history lives in memory only.
void Terminal::Remember(const std::string& line) {
    if (!_history || line.find_first_not_of(" \t") == std::string::npos) return;
    HistEvent ev;
    history(_history, &ev, H_ENTER, line.c_str());
    if (_historyFile.empty()) return;
    history(_history, &ev, H_SAVE, _historyFile.c_str());
    ::chmod(_historyFile.c_str(), 0600); // commands may name accounts and e-mail addresses
}

// Hands out one line per call. Lines already read come first, without waiting, since poll reports
// only input not yet taken from the descriptor.
std::optional<std::string> Terminal::PollPlain(std::chrono::milliseconds timeout, bool& closed) {
    auto take = [this]() -> std::optional<std::string> {
        size_t end = _pending.find('\n');
        if (end == std::string::npos) return std::nullopt;
        std::string line = _pending.substr(0, end);
        _pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    };
    if (auto line = take()) return line;
    if (_eof) {
        // Input may end without a line break: "a\nb" gives "a", then "b", and only the call after
        // that sets `closed`.
        if (!_pending.empty()) {
            std::string last;
            last.swap(_pending);
            return last;
        }
        closed = true;
        return std::nullopt;
    }
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    char chunk[4096];
    ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0)
        _eof = true;
    else
        _pending.append(chunk, static_cast<size_t>(n));
    // A chunk may end inside a line; that part stays in _pending until the rest arrives.
    return take();
}

unsigned char Terminal::EndOfInput(EditLine* el, int) {
    void* data = nullptr;
    el_get(el, EL_CLIENTDATA, &data);
    auto* self = static_cast<Terminal*>(data);
    const LineInfo* info = el_line(el);
    if (!self || !info) return CC_ERROR;
    if (info->lastchar == info->buffer) {
        // Ctrl-D on an empty line ends the input, as in a shell.
        self->_eof = true;
        return CC_NEWLINE;
    }
    // At the end of a line with text there is nothing ahead to delete, so it beeps and does not
    // end the input.
    if (info->cursor == info->lastchar) return CC_REFRESH_BEEP;
    // libedit deletes backwards from the cursor, so the cursor first steps over the character to
    // be removed.
    el_cursor(el, 1);
    el_deletestr(el, 1);
    return CC_REFRESH;
}

// Completes the word left of the cursor, replacing it with the only match or the longest start the
// matches share. Text right of the cursor is not looked at.
unsigned char Terminal::Complete(EditLine* el, int) {
    void* data = nullptr;
    el_get(el, EL_CLIENTDATA, &data);
    auto* self = static_cast<Terminal*>(data);
    const LineInfo* info = el_line(el);
    if (!self || !self->_completer || !info) return CC_ERROR;
    std::string before(info->buffer, static_cast<size_t>(info->cursor - info->buffer));
    // The word being typed starts after the last space, or at an opening quote.
    bool quoted = std::count(before.begin(), before.end(), '"') % 2 == 1;
    size_t start = quoted ? before.rfind('"') : before.find_last_of(' ');
    if (!quoted) start = start == std::string::npos ? 0 : start + 1;
    std::string word = before.substr(quoted ? start + 1 : start);
    std::vector<std::string> matches;
    std::string completed = CompleteWord(word, self->_completer(before.substr(0, start), word), matches);
    if (matches.empty()) return CC_REFRESH_BEEP;
    bool unique = matches.size() == 1;
    if (completed == word && !unique) {
        // Nothing more to add: show the choices under the line.
        std::string list = "\r\n";
        for (auto& m : matches)
            list += m + "  ";
        WriteAll(list + "\r\n");
        return CC_REDISPLAY;
    }
    // Labels with spaces go in quotes, as the commands read them.
    bool quotes = quoted || matches.front().find(' ') != std::string::npos;
    std::string insert = (quotes ? "\"" : "") + completed;
    if (unique) insert += quotes ? "\" " : " ";
    // Removes from `start`, so an opening quote goes too and is not doubled. With "Log in" as the
    // only match, x "Lo loses three characters and gains the quoted label and a space.
    el_deletestr(el, static_cast<int>(before.size() - start));
    el_insertstr(el, insert.c_str());
    return CC_REFRESH;
}

} // namespace mirel::app
