#pragma once
// A reference to a localized text: id `id` in tag `localizeKey`, or a fixed text when `localizeId`
// is false.
#include "src/localization/LocalizeTag.h"
#include "src/localization/SystemLanguage.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto::LocalizeLanguage {

class StringID {
public:
    bool localizeId = true;
    Tag::LocalizeTag localizeKey;
    int id = 0;
    std::string notLocalizeValue;

    StringID() = default;
    StringID(Tag::LocalizeTag key, int id) : localizeKey(std::move(key)), id(id) {}
    // A fixed text that is shown as it is.
    static StringID NotLocalized(std::string value);

    // The text in the current language, or notLocalizeValue.
    std::string GetString() const;
    // The text in `language`, or notLocalizeValue.
    std::string GetString(SystemLanguage language) const;
};

void to_json(nlohmann::json& j, const StringID& s);
void from_json(const nlohmann::json& j, StringID& s);

} // namespace Kovalto::LocalizeLanguage
