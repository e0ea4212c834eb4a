#pragma once
// A named text collection ("API", "Game"): the tag of a localized text, sprite or font, and the group
// of window templates of the same name.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto::Tag {

class LocalizeTag {
public:
    std::string tag;

    LocalizeTag() = default;
    explicit LocalizeTag(std::string tag) : tag(std::move(tag)) {}

    bool IsNullOrEmpty() const { return tag.empty(); }
    const std::string& GetTag() const { return tag; }
    // The tag list of the tag settings asset.
    static std::vector<std::string> GetTags();

    bool operator==(const LocalizeTag& o) const { return tag == o.tag; }
};

// A tag with an id inside it (a sprite id for images).
class LocalizeTagId : public LocalizeTag {
public:
    int localizeId = 0;

    LocalizeTagId() = default;
    LocalizeTagId(std::string tag, int id) : LocalizeTag(std::move(tag)), localizeId(id) {}

    int GetId() const { return localizeId; }
};

void to_json(nlohmann::json& j, const LocalizeTag& t);
void from_json(const nlohmann::json& j, LocalizeTag& t);
void to_json(nlohmann::json& j, const LocalizeTagId& t);
void from_json(const nlohmann::json& j, LocalizeTagId& t);

} // namespace Kovalto::Tag
