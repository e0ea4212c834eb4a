#pragma once
// The URL table of one tag ("URL/<tag>_URLData"): id -> URL. All tags' tables are loaded once,
// on first use; an unknown tag or id is an error raised to the caller.
#include "src/backend/URL.h"
#include "src/backend/URLId.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace Kovalto::Networking {

class URLData {
public:
    static constexpr const char* kAssetType = "URLData";

    std::map<std::string, URL> DictionaryURL;

    // Throws std::out_of_range for an unknown id, std::runtime_error for a tag without a table.
    static const URL& GetURLData(const std::string& tag, const std::string& id);
    static const URL& GetURLData(const std::string& tag, const URLId& urlId);
    // Loads the table asset of `tag` directly (no caching); nullopt when there is none.
    static std::optional<URLData> GetURLData(const std::string& tag);

    static std::string AssetPath(const std::string& tag) { return "URL/" + tag + "_URLData"; }
    static URLData FromJson(const nlohmann::json& j);
};

} // namespace Kovalto::Networking
