#pragma once
// One level of the module: what a board needs to start, and the scores that give one, two or
// three stars. Stored as JSON ("$type": "Match3.LevelContainer").
#include <array>
#include <nlohmann/json.hpp>

namespace Match3 {

struct LevelContainer {
    static constexpr const char* kAssetType = "Match3.LevelContainer";

    int number = 0;
    int rows = 9;
    int columns = 9;
    int moves = 20;
    std::array<int, 3> starScores{1000, 2000, 3000};

    // Throws std::invalid_argument for a container without a positive number or moves.
    static LevelContainer FromJson(const nlohmann::json& json);
    // Stars earned by `score`: 0 below the first threshold, up to 3.
    int StarsFor(int score) const;
};

} // namespace Match3
