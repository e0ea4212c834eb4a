#pragma once
// The engine's numbering of device languages. Language files and the language settings store these
// numbers, so the values never change.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Kovalto {

enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Hindi = 42,
    Unknown = 43,
};

// "Portuguese" -> Portuguese; also accepts ISO codes ("pt", "pt-BR", "en_US"). Anything else is Unknown.
SystemLanguage SystemLanguageFromName(std::string_view name);
// The member name ("Portuguese"); "Unknown" for a number outside the list.
std::string SystemLanguageName(SystemLanguage language);
// The device's language, read now from engine::Application::systemLanguage.
SystemLanguage DeviceLanguage();

// Stored as its number.
inline void to_json(nlohmann::json& j, SystemLanguage l) { j = static_cast<int>(l); }
inline void from_json(const nlohmann::json& j, SystemLanguage& l) { l = static_cast<SystemLanguage>(j.get<int>()); }

} // namespace Kovalto
