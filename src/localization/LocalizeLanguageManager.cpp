/*
 * Loads the language files of each configured tag into a map and answers text lookups from it. A
 * lookup goes from tag to language to string id, with the default language standing in when the
 * requested one is not loaded. The map lives in a function-local state that Loaded() fills on
 * first use and a reset hook empties. Saving and removing keep three places in step: the file on
 * disk, the map and the language settings.
 */
#include "src/localization/LocalizeLanguageManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Resources.h"
#include "src/localization/LanguageSettingsScriptable.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Kovalto {
namespace {

using LocalizeLanguage::Language;
using LocalizeLanguage::LanguageSettingsScriptable;

struct ManagerState {
    bool loaded = false;
    LocalizeLanguageManager::LanguagesDictionary dictionary;
};

ManagerState& State() {
    static ManagerState state;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            // The flag is still true during this State() call, so no further hook is added from
            // inside the running one. Clearing it afterwards lets the next use register again.
            State() = ManagerState{};
            registered = false;
        });
    }
    return state;
}

LocalizeLanguageManager::LanguagesDictionary& Loaded() {
    // If loading throws, loaded stays false and the next access tries again. ReloadLanguages must
    // go through State() and not Loaded(), or the two would call each other endlessly.
    if (!State().loaded) LocalizeLanguageManager::ReloadLanguages();
    return State().dictionary;
}

constexpr const char* kMissingText = "This id not exits!";

// A tag or a language name becomes one path component of an authoring file: nothing that could
// reach outside the languages folder.
bool IsPlainName(const std::string& s) {
    if (s == "." || s == "..") return false;
    // The explicit length 4 keeps the NUL in the rejected set; without it the string would end
    // after the colon. An empty name passes, so SaveLanguage tests the tag for that itself.
    return s.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

fs::path FileOf(const std::string& tag, const std::string& name) {
    return fs::path(LocalizeLanguageManager::pathLanguages()) / tag / (name + ".txt");
}

bool WriteFileAtomically(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return false;
    // Writing beside the target and renaming afterwards keeps the old file intact if the write
    // fails partway.
    fs::path temp = path;
    temp += ".tmp";
    {
        // The enclosing scope closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Flushing makes buffered write errors show up in the check below, before the old file is
        // replaced.
        out.flush();
        if (!out) return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

LocalizeLanguageManager::LanguagesDictionary& LocalizeLanguageManager::languagesDictionary() { return Loaded(); }

SystemLanguage LocalizeLanguageManager::currentLanguage() {
    return LanguageSettingsScriptable::TestMode() ? LanguageSettingsScriptable::TestLanguage() : DeviceLanguage();
}

std::string LocalizeLanguageManager::GetStringId(int id, const std::string& tag) {
    return GetStringId(id, currentLanguage(), Tag::LocalizeTag(tag));
}

std::string LocalizeLanguageManager::GetStringId(int id, const Tag::LocalizeTag& localizeKey) {
    return GetStringId(id, currentLanguage(), localizeKey);
}

std::string LocalizeLanguageManager::GetStringId(int id, SystemLanguage systemLanguage,
                                                 const Tag::LocalizeTag& localizeKey) {
    auto& dictionary = Loaded();
    auto tag = dictionary.find(localizeKey.tag);
    if (tag != dictionary.end()) {
        auto language = tag->second.find(systemLanguage);
        // The fallback applies to whole languages, not single texts: a loaded language too short
        // for id does not try the default.
        if (language == tag->second.end()) language = tag->second.find(LanguageSettingsScriptable::DefaultLanguage());
        if (language != tag->second.end() && language->second.texts) {
            const auto& texts = *language->second.texts;
            if (id >= 0 && static_cast<size_t>(id) < texts.size()) {
                const std::string& text = texts[static_cast<size_t>(id)];
                if (!LanguageSettingsScriptable::ShowStringIDCode()) return text;
                // Tag "API", name "English", id 3 and text "Hi" give "[API-English-3]Hi".
                return fmt::format("[{}-{}-{}]", localizeKey.tag, language->second.name, id) + text;
            }
        }
    }
    engine::Log::Error(kMissingText);
    return "";
}

std::optional<Language> LocalizeLanguageManager::GetLanguage(const Tag::LocalizeTag& localizeKey) {
    return GetLanguage(currentLanguage(), localizeKey);
}

std::optional<Language> LocalizeLanguageManager::GetLanguage(SystemLanguage systemLanguage,
                                                             const Tag::LocalizeTag& localizeKey) {
    auto& dictionary = Loaded();
    auto tag = dictionary.find(localizeKey.tag);
    if (tag == dictionary.end()) return std::nullopt;
    auto language = tag->second.find(systemLanguage);
    if (language == tag->second.end()) language = tag->second.find(LanguageSettingsScriptable::DefaultLanguage());
    if (language == tag->second.end()) return std::nullopt;
    // The returned copy shares its texts with the map, so editing them through it changes what
    // later lookups return.
    return language->second;
}

void LocalizeLanguageManager::ReloadLanguages() {
    // Built aside, so a broken file leaves what was loaded before.
    LanguagesDictionary fresh;
    // A tag without files still gets an entry, holding no languages.
    for (const auto& tag : LanguageSettingsScriptable::Tags()) fresh[tag] = LoadLanguages(tag);
    auto& state = State();
    state.dictionary = std::move(fresh);
    state.loaded = true;
}

LocalizeLanguageManager::LanguagesByCode LocalizeLanguageManager::LoadLanguages(const std::string& key) {
    LanguagesByCode languages;
    // Remembers which file supplied each language, so the duplicate error can name both.
    std::map<SystemLanguage, std::string> fileOf;
    for (const auto& asset : engine::Resources::LoadAllText("Languages/" + key)) {
        Language language;
        try {
            // Reading the data inside the try block lets conversion errors carry the asset path as
            // well.
            language = Language::Parse(asset.data.get<std::string>());
        } catch (const std::exception& e) {
            throw std::runtime_error(fmt::format("Language file \"{}\" cannot be read: {}", asset.path, e.what()));
        }
        // When the language is already present, emplace changes nothing and returns the earlier
        // entry, whose path goes into the message.
        auto [it, added] = fileOf.emplace(language.systemLanguage, asset.path);
        if (!added)
            throw std::runtime_error(fmt::format("Language files \"{}\" and \"{}\" of tag \"{}\" are both {}",
                                                 it->second, asset.path, key,
                                                 SystemLanguageName(language.systemLanguage)));
        languages.emplace(language.systemLanguage, std::move(language));
    }
    return languages;
}

std::string LocalizeLanguageManager::pathLanguages() {
    return (fs::path(engine::Application::persistentDataPath) / "QuandorApi" / "Core" / "Scripts" / "LocalizeLanguage" /
            "Resources" / "Languages")
        .generic_string();
}

bool LocalizeLanguageManager::SaveLanguage(const Language& language, const std::string& tag) {
    // Loading comes first, so a broken language file throws before anything is written.
    auto& dictionary = Loaded();
    if (tag.empty() || !IsPlainName(tag) || !IsPlainName(language.name)) {
        engine::Log::Error(fmt::format("Language \"{}\" of tag \"{}\" not saved: names cannot hold paths",
                                       language.name, tag));
        return false;
    }
    auto path = FileOf(tag, language.name);
    // Indents by 4 and keeps non-ASCII text readable; invalid UTF-8 is replaced, where the default
    // handler would throw.
    auto text = language.ToJson().dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!WriteFileAtomically(path, text)) {
        engine::Log::Error("Language file could not be written: " + path.generic_string());
        return false;
    }
    // Reached only after the file is written, so a failed save leaves the map as it was. The
    // stored copy shares its texts with the caller's object.
    dictionary[tag].insert_or_assign(language.systemLanguage, language);
    LanguageSettingsScriptable::AddLanguageData(language.systemLanguage, tag);
    return true;
}

// Removes the language from the map, the disk and the settings. A missing file is logged but does
// not stop the settings entry from being removed.
void LocalizeLanguageManager::RemoveLanguage(const Language& language, const Tag::LocalizeTag& localizeKey) {
    auto& dictionary = Loaded();
    const std::string& tag = localizeKey.tag;
    if (auto it = dictionary.find(tag); it != dictionary.end()) it->second.erase(language.systemLanguage);

    std::error_code ec;
    auto path = FileOf(tag, language.name);
    // The name checks come first, so the disk is not touched for a tag or name that is not plain.
    if (!IsPlainName(tag) || !IsPlainName(language.name) || !fs::is_regular_file(path, ec))
        engine::Log::Error("File is not found!!");
    else
        fs::remove(path, ec);

    LanguageSettingsScriptable::RemoveLanguageData(language.systemLanguage, tag);
}

void LocalizeLanguageManager::RemoveLanguage(SystemLanguage systemLanguage, const Tag::LocalizeTag& localizeKey) {
    auto& dictionary = Loaded();
    if (auto tag = dictionary.find(localizeKey.tag); tag != dictionary.end())
        if (auto language = tag->second.find(systemLanguage); language != tag->second.end()) {
            // A copy is needed: the call below erases this map node and still uses the name and
            // language code afterwards.
            Language found = language->second;
            RemoveLanguage(found, localizeKey);
            return;
        }
    engine::Log::Error("File is not found!!");
    // Without a loaded entry there is no file name to build a path from, so only the settings
    // entry is dropped.
    LanguageSettingsScriptable::RemoveLanguageData(systemLanguage, localizeKey.tag);
}

} // namespace Kovalto
