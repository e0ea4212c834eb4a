#include "game/LevelLoader.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "game/ModuleHooks.h"

#include <exception>
#include <string>

namespace Match3 {
namespace {

std::optional<LevelContainer> Parse(const nlohmann::json& json, int level, const std::string& from) {
    try {
        LevelContainer container = LevelContainer::FromJson(json);
        container.number = level;
        return container;
    } catch (const std::exception& e) {
        engine::Log::Error("Level " + std::to_string(level) + " from " + from +
                           " is unreadable: " + e.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> LoadResource(const std::string& path) {
    try {
        return engine::Resources::LoadJson(path);
    } catch (const std::exception& e) {
        engine::Log::Error("Resource " + path + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
}

} // namespace

std::optional<LevelContainer> LevelLoader::Load(int level, LevelSource source) {
    if (level <= 0) return std::nullopt;
    auto& hooks = ModuleHooks::Get();
    bool testing = engine::PlayerPrefs::GetInt("OpenLevelTest", 0) > 0;
    if (source == LevelSource::PackFirst && !testing && hooks.levelFromPack) {
        if (auto json = hooks.levelFromPack(level))
            if (auto container = Parse(*json, level, "the level pack")) {
                engine::Log::Info("Level " + std::to_string(level) + " from the level pack");
                return container;
            }
    }
    std::string path = "Levels/Level_" + std::to_string(level);
    if (auto json = LoadResource(path))
        if (auto container = Parse(*json, level, path)) return container;
    if (auto combined = LoadResource("Levels/LevelScriptable")) {
        auto levels = combined->value("levels", nlohmann::json::array());
        if (levels.is_array() && !levels.empty())
            return Parse(levels[static_cast<size_t>(level - 1) % levels.size()], level,
                         "Levels/LevelScriptable");
    }
    return std::nullopt;
}

int LevelLoader::LevelCount() {
    auto& hooks = ModuleHooks::Get();
    if (hooks.packLevelCount)
        if (int count = hooks.packLevelCount(); count > 0) return count;
    return BuiltInLevelCount();
}

int LevelLoader::BuiltInLevelCount() {
    int count = 0;
    while (engine::Resources::LoadText("Levels/Level_" + std::to_string(count + 1)))
        ++count;
    return count;
}

} // namespace Match3
