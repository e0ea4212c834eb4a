#pragma once
// The loaded language files and the text lookup. Every tag of the language settings is loaded on
// first use; the language shown is read at each lookup, so switching test mode applies at once.
// Missing texts log "This id not exits!" and read as "".
#include "src/localization/Language.h"
#include "src/localization/LocalizeTag.h"
#include "src/localization/SystemLanguage.h"

#include <map>
#include <optional>
#include <string>

namespace Kovalto {

class LocalizeLanguageManager {
public:
    using LanguagesByCode = std::map<SystemLanguage, LocalizeLanguage::Language>;
    using LanguagesDictionary = std::map<std::string, LanguagesByCode>;

    // tag -> (language -> file).
    static LanguagesDictionary& languagesDictionary();

    // The test language in test mode, else the device's.
    static SystemLanguage currentLanguage();

    static std::string GetStringId(int id, const std::string& tag);
    static std::string GetStringId(int id, const Tag::LocalizeTag& localizeKey);
    static std::string GetStringId(int id, SystemLanguage systemLanguage, const Tag::LocalizeTag& localizeKey);

    // The tag's file for the current (or given) language, else for the default language; none when
    // neither is loaded.
    static std::optional<LocalizeLanguage::Language> GetLanguage(const Tag::LocalizeTag& localizeKey);
    static std::optional<LocalizeLanguage::Language> GetLanguage(SystemLanguage systemLanguage,
                                                                 const Tag::LocalizeTag& localizeKey);

    // Loads every tag of the settings' tag list again. Throws for a file that is not a language
    // document or for two files of one tag in the same language (the loaded map is then unchanged).
    static void ReloadLanguages();
    // Reads every text asset of "Languages/<key>". Throws as ReloadLanguages.
    static LanguagesByCode LoadLanguages(const std::string& key);

    // Authoring. Files live under pathLanguages() / tag / name + ".txt".
    static std::string pathLanguages();
    // Writes the file, replaces the same language in the map, and adds its settings entry if missing.
    // Returns false (and logs) when the file cannot be written or the name or tag is not a plain name.
    static bool SaveLanguage(const LocalizeLanguage::Language& language, const std::string& tag);
    static void RemoveLanguage(const LocalizeLanguage::Language& language, const Tag::LocalizeTag& localizeKey);
    static void RemoveLanguage(SystemLanguage systemLanguage, const Tag::LocalizeTag& localizeKey);
};

} // namespace Kovalto
