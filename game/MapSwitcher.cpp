/*
 * Resolves the map scene's name from a JSON resource and loads that scene. LoadMap goes through
 * Load, which keeps the parsed result for as long as the resource store's generation stays the
 * same.
 */
#include "game/MapSwitcher.h"

#include "engine/Reset.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace Match3 {

MapSwitcher MapSwitcher::FromJson(const nlohmann::json& json) {
    MapSwitcher switcher;
    switcher.mapScene = json.value("mapScene", "");
    // A missing key reads as empty, so both cases throw.
    if (switcher.mapScene.empty()) throw std::runtime_error(std::string(kPath) + " names no map scene");
    return switcher;
}

MapSwitcher MapSwitcher::Load() {
    // Read once: the map is entered after every level. A change of the store reads it again.
    struct Cached {
        uint64_t generation = 0;
        std::optional<MapSwitcher> switcher;
    };
    static engine::ResetStatic<Cached> cache;
    auto& c = cache.Get();
    if (c.switcher && c.generation == engine::Resources::Generation()) return *c.switcher;
    auto json = engine::Resources::LoadJson(kPath);
    if (!json) throw std::runtime_error(std::string("Missing resource ") + kPath);
    // FromJson may throw; the cache then keeps its old generation, and the next call tries again.
    c.switcher = FromJson(*json);
    c.generation = engine::Resources::Generation();
    return *c.switcher;
}

void MapSwitcher::LoadMap() {
    engine::SceneManager::LoadScene(Load().mapScene);
}

} // namespace Match3
