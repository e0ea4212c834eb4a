#include "game/LevelContainer.h"

#include <stdexcept>

namespace Match3 {

LevelContainer LevelContainer::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("level container is not an object");
    LevelContainer level;
    level.number = json.value("number", 0);
    level.rows = json.value("rows", level.rows);
    level.columns = json.value("columns", level.columns);
    level.moves = json.value("moves", level.moves);
    if (auto it = json.find("starScores"); it != json.end()) {
        if (!it->is_array() || it->size() != 3) throw std::invalid_argument("starScores needs three scores");
        for (size_t i = 0; i < 3; ++i)
            level.starScores[i] = it->at(i).get<int>();
    }
    if (level.number <= 0) throw std::invalid_argument("level container without a positive number");
    if (level.moves <= 0 || level.rows <= 0 || level.columns <= 0)
        throw std::invalid_argument("level container with an empty board or no moves");
    return level;
}

int LevelContainer::StarsFor(int score) const {
    int stars = 0;
    for (int threshold : starScores)
        if (score >= threshold) ++stars;
    return stars;
}

} // namespace Match3
