#pragma once
// The resource "Scriptable/MapSwitcher": names the scene that holds the level map.
#include <nlohmann/json.hpp>
#include <string>

namespace Match3 {

struct MapSwitcher {
    static constexpr const char* kPath = "Scriptable/MapSwitcher";
    static constexpr const char* kAssetType = "Match3.MapSwitcher";

    std::string mapScene;

    static MapSwitcher FromJson(const nlohmann::json& json);
    // Reads the resource; a missing one is a broken build and throws std::runtime_error.
    static MapSwitcher Load();
    // Loads the map scene.
    static void LoadMap();
};

} // namespace Match3
