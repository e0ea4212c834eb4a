/*
 * Builds language documents from JSON, writes them back, and forwards sprite and font access to
 * the settings. Parsing goes from text to a JSON value to a checked object, and each failure
 * surfaces as std::runtime_error with a readable reason. The sprites and fonts are not stored in
 * the object: its language and tag act as the key for finding them in the settings on each call.
 */
#include "src/localization/Language.h"

#include "src/localization/LanguageSettingsScriptable.h"

#include <stdexcept>

namespace Kovalto::LocalizeLanguage {

Language::Language(std::string name, std::string tag, SystemLanguage systemLanguage, std::vector<std::string> texts)
    : name(std::move(name)), tag(std::move(tag)), systemLanguage(systemLanguage),
      texts(std::make_shared<std::vector<std::string>>(std::move(texts))) {}

std::vector<std::string> Language::GetSprites() const {
    return LanguageSettingsScriptable::GetLanguage(systemLanguage, tag).sprites;
}

std::vector<std::string> Language::GetFontAssets() const {
    return LanguageSettingsScriptable::GetLanguage(systemLanguage, tag).fontAssets;
}

void Language::SetSprites(std::vector<std::string> sprites) const {
    // GetLanguage returns a reference, so this assignment edits the settings entry itself; the
    // Language object stays unchanged, hence the const.
    LanguageSettingsScriptable::GetLanguage(systemLanguage, tag).sprites = std::move(sprites);
}

void Language::SetFont(std::vector<std::string> fonts) const {
    LanguageSettingsScriptable::GetLanguage(systemLanguage, tag).fontAssets = std::move(fonts);
}

Language Language::Parse(const std::string& text) {
    // The false argument makes the parser return a discarded value instead of throwing its own
    // exception type.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("not valid JSON");
    return FromJson(j);
}

Language Language::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("a language file holds one JSON object");
    Language l;
    auto str = [&](const char* key) {
        // A missing or null member reads as empty; a value of another type is an error.
        if (!j.contains(key) || j[key].is_null()) return std::string();
        if (!j[key].is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a string");
        return j[key].get<std::string>();
    };
    l.name = str("name");
    l.tag = str("tag");
    if (j.contains("systemLanguage") && !j["systemLanguage"].is_null()) {
        if (!j["systemLanguage"].is_number_integer()) throw std::runtime_error("\"systemLanguage\" is not a number");
        l.systemLanguage = j["systemLanguage"].get<SystemLanguage>();
    }
    if (j.contains("texts") && !j["texts"].is_null()) {
        if (!j["texts"].is_array()) throw std::runtime_error("\"texts\" is not an array");
        l.texts->reserve(j["texts"].size());
        for (auto& t : j["texts"]) {
            // A null text still takes a slot, because the position is the string id: ["a", null,
            // "b"] must keep "b" at id 2.
            if (t.is_null()) l.texts->emplace_back();
            else if (t.is_string()) l.texts->push_back(t.get<std::string>());
            else throw std::runtime_error("\"texts\" holds a value that is not a string");
        }
    }
    return l;
}

nlohmann::ordered_json Language::ToJson() const {
    return nlohmann::ordered_json{{"name", name}, {"tag", tag}, {"systemLanguage", static_cast<int>(systemLanguage)}, {"texts", *texts}};
}

} // namespace Kovalto::LocalizeLanguage
