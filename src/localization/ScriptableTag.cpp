#include "src/localization/ScriptableTag.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Resources.h"

#include <memory>

namespace Kovalto {
namespace {

std::unique_ptr<ScriptableTag>& Cache() {
    static std::unique_ptr<ScriptableTag> cache;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            Cache().reset();
            registered = false;
        });
    }
    return cache;
}

} // namespace

ScriptableTag& ScriptableTag::Instance() {
    auto& cache = Cache();
    if (!cache) {
        auto j = engine::Resources::LoadJson(tagDataPath);
        if (!j) engine::Log::Warning(std::string("Settings asset not found: ") + tagDataPath);
        cache = std::make_unique<ScriptableTag>(j ? FromJson(*j) : ScriptableTag{});
    }
    return *cache;
}

void ScriptableTag::SetInstance(ScriptableTag value) { Cache() = std::make_unique<ScriptableTag>(std::move(value)); }

ScriptableTag ScriptableTag::FromJson(const nlohmann::json& j) {
    ScriptableTag t;
    if (j.contains("tags")) t.tags = j["tags"].get<std::vector<std::string>>();
    return t;
}

nlohmann::json ScriptableTag::ToJson() const { return {{"$type", kAssetType}, {"tags", tags}}; }

} // namespace Kovalto
