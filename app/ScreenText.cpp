/*
 * Rewrites screen text for printing in two independent passes. The folding pass cuts the text into
 * lines, splits each at its first number and gathers neighbours that differ only by that number
 * counting up, so a long run prints as one line. The colour pass walks the text once and swaps
 * colour tags for terminal escape codes, with a stack of the colours in force. Both work on
 * strings alone and keep no state between calls.
 */
#include "app/ScreenText.h"

#include <cctype>
#include <map>
#include <optional>
#include <vector>

namespace mirel::app {
namespace {

// A line cut at its first number; two lines belong to the same run when both texts around it are
// equal.
struct Numbered {
    std::string before, after;
    long long number = 0;
};

// The line's first whole number and what stands around it.
std::optional<Numbered> Split(const std::string& line) {
    size_t at = line.find_first_of("0123456789");
    if (at == std::string::npos) return std::nullopt;
    size_t end = line.find_first_not_of("0123456789", at);
    if (end == std::string::npos) end = line.size();
    // Ten or more digits count as no number at all, so such a line never joins a run, and nine
    // digits fit the conversion below without overflow.
    if (end - at > 9) return std::nullopt;
    return Numbered{line.substr(0, at), line.substr(end), std::stoll(line.substr(at, end - at))};
}

// " (bloqueado)" -> " (bloqueados)": a one-word note in brackets ending in a vowel takes an s.
std::string Plural(const std::string& after) {
    if (after.size() < 4 || after.substr(0, 2) != " (" || after.back() != ')') return after;
    std::string word = after.substr(2, after.size() - 3);
    if (word.find(' ') != std::string::npos || word.empty()) return after;
    char last = static_cast<char>(std::tolower(static_cast<unsigned char>(word.back())));
    if (std::string("aeiou").find(last) == std::string::npos) return after;
    return " (" + word + "s)";
}

// A final line break adds no empty line: "a\nb\n" and "a\nb" both give two lines. The caller
// restores the difference at its end.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
}

} // namespace

// Takes the longest run starting at each line, prints it folded or as it was, and goes on after
// it. A line without a number is a run of one.
std::string FoldLongLists(const std::string& text) {
    auto lines = Lines(text);
    std::string out;
    for (size_t i = 0; i < lines.size();) {
        auto first = Split(lines[i]);
        size_t run = 1;
        if (first)
            while (i + run < lines.size()) {
                auto next = Split(lines[i + run]);
                // Each line is compared with the run's first, not its neighbour: after a first
                // number of 4, the line at offset 3 must hold 7.
                if (!next || next->before != first->before || next->after != first->after ||
                    next->number != first->number + static_cast<long long>(run))
                    break;
                ++run;
            }
        // Five lines from "[Item 3]" to "[Item 7]" give "[Item 3 … Item 7]": the opening bracket
        // is left out of the repeat, and the closing one comes from the text after the number.
        if (run >= static_cast<size_t>(kFoldRun)) {
            // The second number repeats the words before it, without the indent and brackets.
            size_t word = first->before.find_first_not_of(" [");
            std::string repeat = word == std::string::npos ? "" : first->before.substr(word);
            out += first->before + std::to_string(first->number) + " … " + repeat +
                   std::to_string(first->number + static_cast<long long>(run) - 1) + Plural(first->after) +
                   "\n";
        } else {
            for (size_t k = 0; k < run; ++k)
                out += lines[i + k] + "\n";
        }
        i += run;
    }
    // Every line above was written with a line break, so the last one is taken off again when the
    // text had none.
    if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
    return out;
}

namespace {

// The escape code for a colour name or hex value, or nullopt when it is neither. Quotes are
// dropped and case is ignored, so "Red" in quotes finds red.
std::optional<std::string> Ansi(const std::string& colour) {
    static const std::map<std::string, std::string> named = {
        {"black", "30"},   {"red", "31"},          {"green", "32"}, {"yellow", "33"},      {"blue", "34"},
        {"magenta", "35"}, {"purple", "35"},       {"cyan", "36"},  {"white", "37"},       {"grey", "90"},
        {"gray", "90"},    {"orange", "38;5;208"}, {"lime", "92"},  {"brown", "38;5;130"},
    };
    std::string name;
    for (char c : colour)
        if (c != '"' && c != '\'') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (auto it = named.find(name); it != named.end()) return "\033[" + it->second + "m";
    // Six or eight hex digits are accepted; only the first six are used. "#ff8000" gives
    // 255;128;0. The digits are checked first because stoi throws on text it cannot read.
    if ((name.size() == 7 || name.size() == 9) && name[0] == '#' &&
        name.find_first_not_of("0123456789abcdef", 1) == std::string::npos) {
        auto byte = [&](size_t at) { return std::to_string(std::stoi(name.substr(at, 2), nullptr, 16)); };
        return "\033[38;2;" + byte(1) + ";" + byte(3) + ";" + byte(5) + "m";
    }
    return std::nullopt;
}

} // namespace

// Colours nest: when an inner one closes, the outer one is switched on again, since the terminal's
// reset ends them all.
std::string TerminalColours(const std::string& text) {
    static const std::string kOpen = "<color=", kClose = "</color>", kReset = "\033[0m";
    std::string out;
    std::vector<std::string> open; // the codes in force, innermost last
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, kOpen.size(), kOpen) == 0) {
            size_t end = text.find('>', i);
            auto code = end == std::string::npos
                            ? std::nullopt
                            : Ansi(text.substr(i + kOpen.size(), end - i - kOpen.size()));
            // Without a known colour only the "<" is copied below, and the rest of the tag follows
            // one character at a time.
            if (code) {
                open.push_back(*code);
                out += *code;
                i = end + 1;
                continue;
            }
        } else if (text.compare(i, kClose.size(), kClose) == 0 && !open.empty()) {
            open.pop_back();
            out += kReset + (open.empty() ? "" : open.back());
            i += kClose.size();
            continue;
        } else if (text[i] == '\n' && !open.empty()) {
            // Each line stands alone on a terminal: colours end at the line's end.
            out += kReset + "\n" + open.back();
            ++i;
            continue;
        }
        out += text[i++];
    }
    if (!open.empty()) out += kReset;
    return out;
}

} // namespace mirel::app
