/*
 * Reads and writes the tag list as JSON and leaves holding the one shared instance to
 * Singleton::PathLoadedAsset.
 */
#include "src/localization/ScriptableTag.h"

#include "engine/Log.h"
#include "src/core/Singleton.h"

#include <memory>

namespace Kovalto {

ScriptableTag& ScriptableTag::Instance() {
    return Singleton::PathLoadedAsset<ScriptableTag>::Instance();
}

void ScriptableTag::SetInstance(ScriptableTag value) {
    Singleton::PathLoadedAsset<ScriptableTag>::SetInstance(std::move(value));
}

ScriptableTag ScriptableTag::FromJson(const nlohmann::json& j) {
    ScriptableTag t;
    // Without "tags" the list stays empty; a value that is not an array of strings makes get()
    // throw.
    if (j.contains("tags")) t.tags = j["tags"].get<std::vector<std::string>>();
    return t;
}

nlohmann::json ScriptableTag::ToJson() const {
    return {{"$type", kAssetType}, {"tags", tags}};
}

} // namespace Kovalto
