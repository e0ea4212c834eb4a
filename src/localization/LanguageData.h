#pragma once
// Per tag and language: the localized sprites and fonts, indexed by sprite id and font id.
// Sprites and fonts are resource names.
#include "src/localization/SystemLanguage.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto {

class LanguageData {
public:
    SystemLanguage systemLanguage = SystemLanguage::Afrikaans; // code 0 when a record omits it
    std::vector<std::string> sprites;
    std::vector<std::string> fontAssets;

    LanguageData() = default;
    explicit LanguageData(SystemLanguage language) : systemLanguage(language) {}
};

class ListLanguageData {
public:
    std::vector<LanguageData> languageList;
};

// tag -> its languages.
using DictionaryLanguage = std::map<std::string, ListLanguageData>;

void to_json(nlohmann::json& j, const LanguageData& d);
void from_json(const nlohmann::json& j, LanguageData& d);
void to_json(nlohmann::json& j, const ListLanguageData& d);
void from_json(const nlohmann::json& j, ListLanguageData& d);

} // namespace Kovalto
