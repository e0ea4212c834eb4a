/*
 * Keeps the localization settings and looks up sprite and font entries by tag, then by language.
 * The static calls work on the one shared instance, so a change made through one of them is seen
 * by the next. Lookups come in two kinds: GetListLanguage and GetLanguageIndex leave the
 * dictionary as it is, while GetLanguage and AddListLanguage insert what is missing. JSON
 * conversion handles the whole asset at once.
 */
#include "src/localization/LanguageSettingsScriptable.h"

#include "engine/Log.h"
#include "src/core/Singleton.h"

#include <memory>

namespace Kovalto::LocalizeLanguage {

LanguageSettingsScriptable& LanguageSettingsScriptable::Instance() {
    return Singleton::PathLoadedAsset<LanguageSettingsScriptable>::Instance();
}

void LanguageSettingsScriptable::SetInstance(LanguageSettingsScriptable value) {
    Singleton::PathLoadedAsset<LanguageSettingsScriptable>::SetInstance(std::move(value));
}

ListLanguageData* LanguageSettingsScriptable::GetListLanguage(const std::string& tag) {
    // Uses find because operator[] would insert an empty list for an unknown tag.
    auto& dict = DictionaryLanguages();
    auto it = dict.find(tag);
    return it == dict.end() ? nullptr : &it->second;
}

void LanguageSettingsScriptable::AddListLanguage(const std::string& tag,
                                                 std::optional<LanguageData> languageData) {
    // Here operator[] is wanted: the tag gets its list even when no languageData is given.
    auto& list = DictionaryLanguages()[tag];
    if (languageData) list.languageList.push_back(std::move(*languageData));
}

LanguageData& LanguageSettingsScriptable::GetLanguage(SystemLanguage systemLanguage, const std::string& tag) {
    // A tag without a list gets one rather than failing: callers ask for sprites of any tag.
    auto& list = DictionaryLanguages()[tag].languageList;
    // The first match wins, as in GetLanguageIndex, so both agree on the entry if a list holds a
    // language twice.
    for (auto& d : list)
        if (d.systemLanguage == systemLanguage) return d;
    // Appending keeps the positions of existing entries, but it may reallocate the list and
    // invalidate references returned earlier.
    list.emplace_back(systemLanguage);
    return list.back();
}

int LanguageSettingsScriptable::GetLanguageIndex(SystemLanguage systemLanguage, const std::string& tag) {
    auto* list = GetListLanguage(tag);
    if (!list) return -1;
    for (size_t i = 0; i < list->languageList.size(); ++i)
        if (list->languageList[i].systemLanguage == systemLanguage) return static_cast<int>(i);
    return -1;
}

bool LanguageSettingsScriptable::ContainsLanguage(SystemLanguage systemLanguage, const std::string& tag) {
    return GetLanguageIndex(systemLanguage, tag) >= 0;
}

std::vector<LanguageData> LanguageSettingsScriptable::GetAllLanguage(const std::string& tag) {
    auto* list = GetListLanguage(tag);
    return list ? list->languageList : std::vector<LanguageData>{};
}

void LanguageSettingsScriptable::AddLanguageData(SystemLanguage systemLanguage, const std::string& tag) {
    // The check keeps an existing entry with its sprites and fonts; adding without it would append
    // a second one for the language.
    if (!ContainsLanguage(systemLanguage, tag)) AddListLanguage(tag, LanguageData(systemLanguage));
}

void LanguageSettingsScriptable::RemoveLanguageData(SystemLanguage systemLanguage, const std::string& tag) {
    int index = GetLanguageIndex(systemLanguage, tag);
    if (index < 0) return;
    // The pointer cannot be null here, since an index of 0 or more means the list was found. Later
    // entries move down by one, so positions obtained earlier no longer hold.
    auto& list = GetListLanguage(tag)->languageList;
    list.erase(list.begin() + index);
}

LanguageSettingsScriptable LanguageSettingsScriptable::FromJson(const nlohmann::json& j) {
    LanguageSettingsScriptable s;
    // Omitted keys keep the defaults, so a partial asset still loads.
    s.testMode = j.value("testMode", false);
    if (j.contains("testLanguage")) s.testLanguage = j["testLanguage"].get<SystemLanguage>();
    s.showStringIDCode = j.value("showStringIDCode", false);
    if (j.contains("defaultLanguage")) s.defaultLanguage = j["defaultLanguage"].get<SystemLanguage>();
    if (j.contains("dictionaryLanguages"))
        s.dictionaryLanguages = j["dictionaryLanguages"].get<DictionaryLanguage>();
    if (j.contains("tags")) s.tags = j["tags"].get<std::vector<std::string>>();
    return s;
}

nlohmann::json LanguageSettingsScriptable::ToJson() const {
    // Each inner pair starts with a string, so nlohmann builds an object from this list and not an
    // array.
    return {{"$type", kAssetType},
            {"testMode", testMode},
            {"testLanguage", testLanguage},
            {"showStringIDCode", showStringIDCode},
            {"defaultLanguage", defaultLanguage},
            {"dictionaryLanguages", dictionaryLanguages},
            {"tags", tags}};
}

} // namespace Kovalto::LocalizeLanguage
