#pragma once
// How the console prints what it shows: long runs of numbered lines folded, and the texts' colour
// mark-up as terminal colours.
#include <string>

namespace mirel::app {

// A run of at least kFoldRun lines alike but for a number counting up by one ("Nível 4
// (bloqueado)", "Nível 5 (bloqueado)", ...) becomes one line: "Nível 4 … Nível 30 (bloqueados)".
inline constexpr int kFoldRun = 5;
std::string FoldLongLists(const std::string& text);

// "<color=green>+3</color>" as terminal colours (named colours and #RRGGBB); mark-up it cannot
// show is kept as written.
std::string TerminalColours(const std::string& text);

} // namespace mirel::app
