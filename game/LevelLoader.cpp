/*
 * Finds a level by trying the downloaded pack, then the level's own resource file, then the
 * combined file, and moves on when a source is missing or unreadable. Resource reads go through a
 * cache tied to the resource generation, which also keeps the built-in level count. Parse errors
 * are logged here, so callers only see an empty optional.
 */
#include "game/LevelLoader.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "engine/Resources.h"
#include "game/ModuleHooks.h"

#include <cstdint>
#include <exception>
#include <map>
#include <string>

namespace Match3 {
namespace {

std::optional<LevelContainer> Parse(const nlohmann::json& json, int level, const std::string& from) {
    try {
        LevelContainer container = LevelContainer::FromJson(json);
        // The requested level wins over the number in the file, which matters when a combined
        // entry serves several levels.
        container.number = level;
        return container;
    } catch (const std::exception& e) {
        engine::Log::Error("Level " + std::to_string(level) + " from " + from +
                           " is unreadable: " + e.what());
        return std::nullopt;
    }
}

// The built-in level files, read once: every build of the map and every level started asked the
// disk again. The resource store's generation says when they may have changed (tests add levels,
// a reset starts again); the downloaded pack is held open by its own cache, which a new pack drops.
struct BuiltInLevels {
    uint64_t generation = 0;
    std::map<std::string, std::optional<nlohmann::json>> files; // nullopt: absent or unreadable
    std::optional<int> count;
};

BuiltInLevels& Cache() {
    static engine::ResetStatic<BuiltInLevels> cache;
    auto& c = cache.Get();
    if (c.generation != engine::Resources::Generation()) {
        // Replacing the whole struct drops the files and the count together, so neither outlives
        // its generation.
        c = BuiltInLevels{};
        c.generation = engine::Resources::Generation();
    }
    return c;
}

std::optional<nlohmann::json> ReadResource(const std::string& path) {
    try {
        return engine::Resources::LoadJson(path);
    } catch (const std::exception& e) {
        engine::Log::Error("Resource " + path + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
}

// The reference points into the cache: adding other paths leaves it valid, as map nodes stay put,
// but a generation change destroys it.
const std::optional<nlohmann::json>& LoadResource(const std::string& path) {
    auto& files = Cache().files;
    if (auto it = files.find(path); it != files.end()) return it->second;
    // Failures are stored as nullopt too, so a broken file is read and logged once per generation.
    return files.emplace(path, ReadResource(path)).first->second;
}

} // namespace

std::optional<LevelContainer> LevelLoader::Load(int level, LevelSource source) {
    if (level <= 0) return std::nullopt;
    auto& hooks = ModuleHooks::Get();
    bool testing = engine::PlayerPrefs::GetInt("OpenLevelTest", 0) > 0;
    // An OpenLevelTest preference above 0 skips the pack even when the caller asks for it first.
    if (source == LevelSource::PackFirst && !testing && hooks.levelFromPack) {
        if (auto json = hooks.levelFromPack(level))
            if (auto container = Parse(*json, level, "the level pack")) {
                engine::Log::Info("Level " + std::to_string(level) + " from the level pack");
                return container;
            }
    }
    std::string path = "Levels/Level_" + std::to_string(level);
    if (auto& json = LoadResource(path))
        if (auto container = Parse(*json, level, path)) return container;
    if (auto& combined = LoadResource("Levels/LevelScriptable"); combined && combined->is_object()) {
        auto levels = combined->find("levels");
        // Level numbers past the end wrap round: with 30 entries, level 31 gives index 30 % 30 =
        // 0, the first entry. The list must not be empty, or the modulo would divide by zero.
        if (levels != combined->end() && levels->is_array() && !levels->empty())
            return Parse((*levels)[static_cast<size_t>(level - 1) % levels->size()], level,
                         "Levels/LevelScriptable");
    }
    return std::nullopt;
}

int LevelLoader::LevelCount() {
    auto& hooks = ModuleHooks::Get();
    // A pack count of zero or less falls back to the built-in count.
    if (hooks.packLevelCount)
        if (int count = hooks.packLevelCount(); count > 0) return count;
    return BuiltInLevelCount();
}

int LevelLoader::BuiltInLevelCount() {
    auto& cache = Cache();
    if (cache.count) return *cache.count;
    int count = 0;
    // Counts from level 1 up to the first gap, so files 1, 2 and 4 give 2. Only the presence of
    // text counts, not whether it parses, and the combined file adds nothing.
    while (engine::Resources::LoadText("Levels/Level_" + std::to_string(count + 1)))
        ++count;
    cache.count = count;
    return count;
}

} // namespace Match3
