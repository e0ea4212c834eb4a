// Reading a level container from pack or resource JSON: never crashes; a container that reads is
// playable (positive number, board and moves) and its stars stay within 0 to 3.
#include "game/LevelContainer.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (json.is_discarded()) {
        // Mostly unparsable bytes: build a container-shaped object from them instead.
        json = nlohmann::json::object();
        const char* keys[] = {"number", "rows", "columns", "moves", "starScores"};
        for (size_t i = 0; i + 1 < size && i < 20; i += 2) {
            const char* key = keys[data[i] % 5];
            int value = static_cast<int8_t>(data[i + 1]);
            if (data[i] % 7 == 0)
                json[key] = std::string(1, static_cast<char>(data[i + 1]));
            else if (data[i] % 5 == 4)
                json[key] = nlohmann::json::array({value, value * 2, value * 3});
            else
                json[key] = value;
        }
    }
    try {
        auto level = Match3::LevelContainer::FromJson(json);
        if (level.number <= 0 || level.moves <= 0 || level.rows <= 0 || level.columns <= 0) std::abort();
        for (int score : {-1, 0, 1000, 1 << 30}) {
            int stars = level.StarsFor(score);
            if (stars < 0 || stars > 3) std::abort();
        }
    } catch (const std::exception&) {
        // Refused with an error: what the loader logs and falls back from.
    }
    return 0;
}
