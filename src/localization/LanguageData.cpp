/*
 * Converts sprite and font records to and from JSON, with the overloads placed in the types'
 * namespace so that nlohmann finds them for nested lists and maps too.
 */
#include "src/localization/LanguageData.h"

namespace Kovalto {

void to_json(nlohmann::json& j, const LanguageData& d) {
    j = nlohmann::json{{"systemLanguage", d.systemLanguage}, {"sprites", d.sprites}, {"fontAssets", d.fontAssets}};
}

void from_json(const nlohmann::json& j, LanguageData& d) {
    // Clears whatever d held, so omitted keys end up as defaults and not as old values.
    d = LanguageData{};
    if (j.contains("systemLanguage")) d.systemLanguage = j["systemLanguage"].get<SystemLanguage>();
    if (j.contains("sprites")) d.sprites = j["sprites"].get<std::vector<std::string>>();
    if (j.contains("fontAssets")) d.fontAssets = j["fontAssets"].get<std::vector<std::string>>();
}

void to_json(nlohmann::json& j, const ListLanguageData& d) { j = nlohmann::json{{"languageList", d.languageList}}; }

void from_json(const nlohmann::json& j, ListLanguageData& d) {
    d.languageList.clear();
    if (j.contains("languageList")) d.languageList = j["languageList"].get<std::vector<LanguageData>>();
}

} // namespace Kovalto
