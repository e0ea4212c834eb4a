#pragma once
// The tag list settings asset ("Data/TagData"): the tags that have window settings.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto {

class ScriptableTag {
public:
    static constexpr const char* tagDataPath = "Data/TagData";
    static constexpr const char* kPath = tagDataPath;
    static constexpr const char* kAssetType = "ScriptableTag";

    std::vector<std::string> tags;

    // Loaded from tagDataPath on first use; a missing asset gives an empty list.
    static ScriptableTag& Instance();
    static void SetInstance(ScriptableTag value);
    static std::vector<std::string>& Tags() { return Instance().tags; }
    static void SetTags(std::vector<std::string> value) { Instance().tags = std::move(value); }

    static ScriptableTag FromJson(const nlohmann::json& j);
    nlohmann::json ToJson() const;
};

} // namespace Kovalto
