/*
 * Turns level JSON into a checked LevelContainer and rates scores against it. FromJson reads each
 * number through the WholeNumber helpers, then tests the ranges, so a bad type and a bad value
 * both end in std::invalid_argument. StarsFor then works on the thresholds read or defaulted.
 */
#include "game/LevelContainer.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Match3 {
namespace {

// A whole number that fits an int; anything else is a damaged container, never a narrowed value.
int WholeNumber(const nlohmann::json& value, const char* what) {
    // A double holds both int limits exactly, so 2147483647 passes and 2147483648 is refused.
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            // Read as unsigned because a value above the int64_t range would turn negative if read
            // as signed.
            if (value.get<uint64_t>() <= static_cast<uint64_t>(kMax)) return static_cast<int>(value.get<uint64_t>());
        } else if (auto n = value.get<int64_t>(); n >= kMin && n <= kMax) {
            return static_cast<int>(n);
        }
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        // 9.0 is accepted as 9, while 9.5 throws.
        if (std::isfinite(d) && d == std::floor(d) && d >= kMin && d <= kMax) return static_cast<int>(d);
    }
    throw std::invalid_argument(std::string("level container: ") + what + " is not a whole number in range");
}

int WholeNumber(const nlohmann::json& json, const char* key, int fallback) {
    auto it = json.find(key);
    // Only an absent key takes the fallback; a key holding null or text throws.
    return it == json.end() ? fallback : WholeNumber(*it, key);
}

} // namespace

LevelContainer LevelContainer::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("level container is not an object");
    LevelContainer level;
    // The fallback 0 fails the check below, which makes the number the one required member.
    level.number = WholeNumber(json, "number", 0);
    level.rows = WholeNumber(json, "rows", level.rows);
    level.columns = WholeNumber(json, "columns", level.columns);
    level.moves = WholeNumber(json, "moves", level.moves);
    if (auto it = json.find("starScores"); it != json.end()) {
        if (!it->is_array() || it->size() != 3) throw std::invalid_argument("starScores needs three scores");
        for (size_t i = 0; i < 3; ++i)
            level.starScores[i] = WholeNumber(it->at(i), "a star score");
    }
    if (level.number <= 0) throw std::invalid_argument("level container without a positive number");
    if (level.moves <= 0 || level.rows <= 0 || level.columns <= 0)
        throw std::invalid_argument("level container with an empty board or no moves");
    return level;
}

int LevelContainer::StarsFor(int score) const {
    int stars = 0;
    // Counts the thresholds reached, equality included: with the defaults, 1000 gives one star and
    // 2500 gives two.
    for (int threshold : starScores)
        if (score >= threshold) ++stars;
    return stars;
}

} // namespace Match3
