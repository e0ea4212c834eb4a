#include "src/backend/URLData.h"

#include "engine/Reset.h"
#include "engine/Resources.h"

#include <memory>
#include <stdexcept>

namespace Kovalto::Networking {

namespace {

constexpr const char* kSuffix = "_URLData";

// Tag -> table, built once from every URL table asset in the "URL" folder.
std::unique_ptr<std::map<std::string, URLData>>& Tables() {
    static std::unique_ptr<std::map<std::string, URLData>> tables;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            Tables().reset();
            registered = false;
        });
    }
    return tables;
}

const std::map<std::string, URLData>& AllTables() {
    auto& tables = Tables();
    if (!tables) {
        tables = std::make_unique<std::map<std::string, URLData>>();
        for (auto& asset : engine::Resources::LoadAllOfType(URLData::kAssetType, "URL")) {
            std::string name = asset.path.substr(asset.path.find_last_of('/') + 1);
            if (name.size() <= std::char_traits<char>::length(kSuffix) || !name.ends_with(kSuffix)) continue;
            if (asset.path != URLData::AssetPath(name.substr(0, name.size() - 8))) continue; // only "URL/<tag>_URLData"
            (*tables)[name.substr(0, name.size() - 8)] = URLData::FromJson(asset.data);
        }
    }
    return *tables;
}

} // namespace

const URL& URLData::GetURLData(const std::string& tag, const std::string& id) {
    auto& tables = AllTables();
    auto table = tables.find(tag);
    if (table == tables.end()) throw std::runtime_error("There is no URL table for the tag '" + tag + "'.");
    auto entry = table->second.DictionaryURL.find(id);
    if (entry == table->second.DictionaryURL.end())
        throw std::out_of_range("The given key '" + id + "' was not present in the dictionary.");
    return entry->second;
}

const URL& URLData::GetURLData(const std::string& tag, const URLId& urlId) { return GetURLData(tag, urlId.id); }

std::optional<URLData> URLData::GetURLData(const std::string& tag) {
    auto json = engine::Resources::LoadJson(AssetPath(tag));
    if (!json) return std::nullopt;
    return FromJson(*json);
}

URLData URLData::FromJson(const nlohmann::json& j) {
    URLData data;
    if (auto it = j.find("DictionaryURL"); it != j.end() && it->is_object())
        for (auto& [id, entry] : it->items())
            if (entry.is_object()) data.DictionaryURL[id] = URL::FromJson(entry);
    return data;
}

std::string URLId::GetURL() const { return URLData::GetURLData(tag, id).GetURLValue(); }

std::string URLId::GetURLFormat(const std::vector<engine::FormatArg>& args) const {
    return URLData::GetURLData(tag, id).GetURLValue(args);
}

} // namespace Kovalto::Networking
