/*
 * Converts tags, with or without an id, to and from JSON objects, and takes the tag list from the
 * shared ScriptableTag.
 */
#include "src/localization/LocalizeTag.h"

#include "src/localization/ScriptableTag.h"

namespace Kovalto::Tag {

std::vector<std::string> LocalizeTag::GetTags() { return ScriptableTag::Instance().tags; }

void to_json(nlohmann::json& j, const LocalizeTag& t) { j = nlohmann::json{{"tag", t.tag}}; }

void from_json(const nlohmann::json& j, LocalizeTag& t) {
    // Input that is no object, or lacks the key, gives an empty tag; a "tag" that is not a string
    // throws.
    t.tag = j.is_object() ? j.value("tag", std::string()) : std::string();
}

void to_json(nlohmann::json& j, const LocalizeTagId& t) {
    j = nlohmann::json{{"tag", t.tag}, {"localizeId", t.localizeId}};
}

void from_json(const nlohmann::json& j, LocalizeTagId& t) {
    t.tag = j.is_object() ? j.value("tag", std::string()) : std::string();
    t.localizeId = j.is_object() ? j.value("localizeId", 0) : 0;
}

} // namespace Kovalto::Tag
