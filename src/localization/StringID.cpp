/*
 * Resolves a text reference, either by asking LocalizeLanguageManager for the id within its tag or
 * by returning the fixed text, and stores both forms in JSON.
 */
#include "src/localization/StringID.h"

#include "src/localization/LocalizeLanguageManager.h"

namespace Kovalto::LocalizeLanguage {

StringID StringID::NotLocalized(std::string value) {
    StringID s;
    s.localizeId = false;
    s.notLocalizeValue = std::move(value);
    return s;
}

std::string StringID::GetString() const {
    return localizeId ? LocalizeLanguageManager::GetStringId(id, localizeKey) : notLocalizeValue;
}

std::string StringID::GetString(SystemLanguage language) const {
    return localizeId ? LocalizeLanguageManager::GetStringId(id, language, localizeKey) : notLocalizeValue;
}

void to_json(nlohmann::json& j, const StringID& s) {
    j = nlohmann::json{
        {"localizeId", s.localizeId}, {"localizeKey", s.localizeKey}, {"id", s.id}, {"notLocalizeValue", s.notLocalizeValue}};
}

void from_json(const nlohmann::json& j, StringID& s) {
    // Resetting first keeps fields of the earlier value from surviving when keys are absent or the
    // input is no object.
    s = StringID{};
    if (!j.is_object()) return;
    // A missing flag counts as localized, so {"id": 7} reads as id 7, not as a fixed text.
    s.localizeId = j.value("localizeId", true);
    if (j.contains("localizeKey")) s.localizeKey = j["localizeKey"].get<Tag::LocalizeTag>();
    s.id = j.value("id", 0);
    s.notLocalizeValue = j.value("notLocalizeValue", std::string());
}

} // namespace Kovalto::LocalizeLanguage
