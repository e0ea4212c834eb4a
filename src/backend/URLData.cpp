#include "src/backend/URLData.h"

#include "engine/Reset.h"
#include "engine/Resources.h"
#include "src/localization/LocalizeTag.h"

#include <memory>
#include <stdexcept>

namespace Kovalto::Networking {

namespace {

// Tag -> table, built once for the tags of the tag list.
std::unique_ptr<std::map<std::string, URLData>>& Tables() {
    static engine::ResetStatic<std::unique_ptr<std::map<std::string, URLData>>> tables;
    return tables.Get();
}

const std::map<std::string, URLData>& AllTables() {
    auto& tables = Tables();
    if (!tables) {
        // A tag without a table maps to none, and lookups through it fail. Kept only once complete,
        // so a table that cannot be read fails every lookup alike instead of leaving a partial set.
        auto built = std::make_unique<std::map<std::string, URLData>>();
        for (auto& tag : Tag::LocalizeTag::GetTags())
            if (auto data = URLData::GetURLData(tag)) (*built)[tag] = std::move(*data);
        tables = std::move(built);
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
