/*
 * Translates between language names, locale codes and SystemLanguage numbers. A name is first
 * compared with the full English names, then cut into a primary code and a region and looked up in
 * the code table; what matches neither becomes Unknown. DeviceLanguage() runs the engine's
 * language name through the same lookup and keeps the last answer per thread.
 */
#include "src/localization/SystemLanguage.h"

#include "engine/Application.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace Kovalto {
namespace {

// The position in this array is the enum's number, since both lookups cast between index and enum:
// "Portuguese" stands at 28, as SystemLanguage::Portuguese does. A language added to the enum
// needs its name at the same position here and a larger array size.
constexpr std::array<const char*, 44> kNames = {
    "Afrikaans", "Arabic",     "Basque",        "Belarusian", "Bulgarian", "Catalan",           "Chinese",
    "Czech",     "Danish",     "Dutch",         "English",    "Estonian",  "Faroese",           "Finnish",
    "French",    "German",     "Greek",         "Hebrew",     "Hungarian", "Icelandic",         "Indonesian",
    "Italian",   "Japanese",   "Korean",        "Latvian",    "Lithuanian", "Norwegian",        "Polish",
    "Portuguese", "Romanian",  "Russian",       "SerboCroatian", "Slovak", "Slovenian",         "Spanish",
    "Swedish",   "Thai",       "Turkish",       "Ukrainian",  "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Hindi",     "Unknown"};

// ISO 639-1 codes of the languages the engine knows.
constexpr std::pair<const char*, SystemLanguage> kIso[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese}, {"hi", SystemLanguage::Hindi},
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, as std::equal reads as many characters from `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

SystemLanguage SystemLanguageFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (EqualsIgnoreCase(name, kNames[i])) return static_cast<SystemLanguage>(i);
    std::string lower = Lower(name);

    // Locale codes: "pt", "pt-BR", "pt_BR", "zh-Hans", "zh-TW".
    auto sep = lower.find_first_of("-_");
    // Without a separator `sep` is npos and substr() returns the whole string, so "pt" is its own
    // primary code. "pt_BR" becomes "pt_br" and splits into "pt" and "br".
    std::string primary = lower.substr(0, sep);
    std::string region = sep == std::string::npos ? std::string() : lower.substr(sep + 1);
    // Chinese is the one language whose region changes the result: "zh-TW" gives
    // ChineseTraditional and "zh-CN" ChineseSimplified. A bare "zh" falls through to the table and
    // gives plain Chinese.
    if (primary == "zh") {
        if (region == "hans" || region == "cn" || region == "sg") return SystemLanguage::ChineseSimplified;
        if (region == "hant" || region == "tw" || region == "hk" || region == "mo")
            return SystemLanguage::ChineseTraditional;
    }
    // Several codes may share a language, such as "he" and "iw" for Hebrew. The region is ignored
    // here, so "en-US" and "en-GB" both give English.
    for (auto& [code, language] : kIso)
        if (primary == code) return language;
    return SystemLanguage::Unknown;
}

std::string SystemLanguageName(SystemLanguage language) {
    auto i = static_cast<int>(language);
    // The enum can hold any int, because from_json casts the stored number unchecked; the range
    // test must come before the array access.
    if (i < 0 || i >= static_cast<int>(kNames.size())) return "Unknown";
    return kNames[static_cast<size_t>(i)];
}

SystemLanguage DeviceLanguage() {
    // Read at every text lookup: remember the last answer (a pure function of the name).
    thread_local std::string lastName;
    // Starts as the answer for the empty `lastName`, so the pair already agrees before the first
    // comparison. Being thread_local, the pair needs no lock of its own.
    thread_local SystemLanguage last = SystemLanguageFromName("");
    if (engine::Application::systemLanguage != lastName) {
        lastName = engine::Application::systemLanguage;
        last = SystemLanguageFromName(lastName);
    }
    return last;
}

} // namespace Kovalto
