#include "game/MapSwitcher.h"

#include "engine/Resources.h"
#include "engine/Scene.h"

#include <stdexcept>

namespace Match3 {

MapSwitcher MapSwitcher::FromJson(const nlohmann::json& json) {
    MapSwitcher switcher;
    switcher.mapScene = json.value("mapScene", "");
    if (switcher.mapScene.empty()) throw std::runtime_error(std::string(kPath) + " names no map scene");
    return switcher;
}

MapSwitcher MapSwitcher::Load() {
    auto json = engine::Resources::LoadJson(kPath);
    if (!json) throw std::runtime_error(std::string("Missing resource ") + kPath);
    return FromJson(*json);
}

void MapSwitcher::LoadMap() {
    engine::SceneManager::LoadScene(Load().mapScene);
}

} // namespace Match3
