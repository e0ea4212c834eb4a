#pragma once
// The localization settings asset ("Data/Language Settings"): which language to show, the fallback,
// the tags whose language files are loaded, and the sprites and fonts of each tag and language.
#include "src/localization/LanguageData.h"
#include "src/localization/SystemLanguage.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Kovalto::LocalizeLanguage {

class LanguageSettingsScriptable {
public:
    static constexpr const char* kAssetPath = "Data/Language Settings";
    static constexpr const char* kPath = kAssetPath;
    static constexpr const char* kAssetType = "LanguageSettingsScriptable";

    bool testMode = false;
    SystemLanguage testLanguage = SystemLanguage::English;
    bool showStringIDCode = false;
    SystemLanguage defaultLanguage = SystemLanguage::English;
    DictionaryLanguage dictionaryLanguages;
    std::vector<std::string> tags;

    // Loaded from kAssetPath on first use; a missing asset gives the defaults above.
    static LanguageSettingsScriptable& Instance();
    static void SetInstance(LanguageSettingsScriptable value);

    static bool TestMode() { return Instance().testMode; }
    static void SetTestMode(bool v) { Instance().testMode = v; }
    static bool ShowStringIDCode() { return Instance().showStringIDCode; }
    static void SetShowStringIDCode(bool v) { Instance().showStringIDCode = v; }
    static SystemLanguage TestLanguage() { return Instance().testLanguage; }
    static void SetTestLanguage(SystemLanguage v) { Instance().testLanguage = v; }
    static SystemLanguage DefaultLanguage() { return Instance().defaultLanguage; }
    static void SetDefaultLanguage(SystemLanguage v) { Instance().defaultLanguage = v; }
    static std::vector<std::string>& Tags() { return Instance().tags; }
    static void SetTags(std::vector<std::string> v) { Instance().tags = std::move(v); }
    static DictionaryLanguage& DictionaryLanguages() { return Instance().dictionaryLanguages; }
    static void SetDictionaryLanguages(DictionaryLanguage v) { Instance().dictionaryLanguages = std::move(v); }

    // The tag's list, or null when the tag has none.
    static ListLanguageData* GetListLanguage(const std::string& tag);
    // Creates the tag's list if missing, then appends `languageData` when given.
    static void AddListLanguage(const std::string& tag, std::optional<LanguageData> languageData = std::nullopt);
    // The entry for `systemLanguage`, created (with the tag's list if need be) and appended when
    // missing. The reference is valid until the tag's list changes.
    static LanguageData& GetLanguage(SystemLanguage systemLanguage, const std::string& tag);
    // Position in the tag's list; -1 when absent.
    static int GetLanguageIndex(SystemLanguage systemLanguage, const std::string& tag);
    static bool ContainsLanguage(SystemLanguage systemLanguage, const std::string& tag);
    // The tag's entries (empty when the tag has no list).
    static std::vector<LanguageData> GetAllLanguage(const std::string& tag);
    static void AddLanguageData(SystemLanguage systemLanguage, const std::string& tag);
    static void RemoveLanguageData(SystemLanguage systemLanguage, const std::string& tag);

    static LanguageSettingsScriptable FromJson(const nlohmann::json& j);
    nlohmann::json ToJson() const;
};

} // namespace Kovalto::LocalizeLanguage
