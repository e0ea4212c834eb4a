#pragma once
// What a script does on a device's first visits to the home and map screens: it accepts the
// purpose message and skips each screen's guided tour, as a player would.
#include <string>
#include <vector>

namespace mirel::test {

inline const std::vector<std::string>& FirstHomeVisitLines() {
    static const std::vector<std::string> lines = {
        "press Li e concordo", "press OK", "wait 3", "press Pular", "wait 4", "press Continuar", "wait 4"};
    return lines;
}
inline const std::vector<std::string>& FirstMapVisitLines() {
    // The play loader brings the map in a few seconds after Play; its tour starts after that.
    static const std::vector<std::string> lines = {
        "wait-for == MapCanvas ==", "wait 3", "press Pular", "wait 4", "press Continuar", "wait 4"};
    return lines;
}
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}
inline std::string FirstHomeVisit() {
    return Joined(FirstHomeVisitLines());
}
inline std::string FirstMapVisit() {
    return Joined(FirstMapVisitLines());
}

} // namespace mirel::test
