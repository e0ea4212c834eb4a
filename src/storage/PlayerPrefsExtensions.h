#pragma once
// Typed entries over the engine's preference store: plain bools, enums and records, and encrypted
// strings, ints, floats and records (names through Crypt, values through ValueCipher). None of
// these save the store.
//
// Errors reach the reader as exceptions: engine::crypto::CryptoError for a stored encrypted value
// that does not decrypt, PreferenceFormatError for a stored text that does not parse.
#include "engine/PlayerPrefs.h"
#include "src/storage/TypeNames.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Kovalto::Core::Extensions {

class PreferenceFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// JSON text of a record, one member per field: in declaration order when the record can write
// itself as nlohmann::ordered_json, otherwise as nlohmann::json writes it.
template <class T> std::string RecordToJson(const T& value) {
    if constexpr (std::is_constructible_v<nlohmann::ordered_json, const T&>)
        return nlohmann::ordered_json(value).dump();
    else
        return nlohmann::json(value).dump();
}

// No record for an empty text or "null"; PreferenceFormatError when the text is not the record.
template <class T> std::optional<T> RecordFromJson(const std::string& text, const std::string& what) {
    if (text.empty()) return std::nullopt;
    try {
        auto j = nlohmann::json::parse(text);
        if (j.is_null()) return std::nullopt;
        return j.template get<T>();
    } catch (const nlohmann::json::exception& e) {
        throw PreferenceFormatError("The stored record \"" + what + "\" does not parse: " + e.what());
    }
}

class PlayerPrefsExtensions {
public:
    // The value cipher's pass phrase: a build setting, never logged.
    static constexpr std::string_view crypyKey = MIREL_PREFS_PASSPHRASE;

    static void SetStringEncrypty(const std::string& key, const std::string& value);
    // The store's fallback is defaultValue; an empty (or absent) result reads as "" without touching
    // the cipher, anything else is deciphered (so a non-empty default of an absent entry raises).
    static std::string GetStringEncrypty(const std::string& key, const std::string& defaultValue);

    static void SetIntEncrypty(const std::string& key, int value);
    static int GetIntEncrypty(const std::string& key, int defaultValue);

    static void SetFloatEncrypty(const std::string& key, float value);
    static float GetFloatEncrypty(const std::string& key, float defaultValue);

    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key, bool defaultValue);

    template <NamedEnum T> static void SetEnum(const std::string& key, T value) {
        engine::PlayerPrefs::SetString(key + "_Enum", EnumToString(value));
    }

    // Lowest member when empty or absent; a text that is no member raises PreferenceFormatError.
    template <NamedEnum T> static T GetEnum(const std::string& key) {
        const auto text = engine::PlayerPrefs::GetString(key + "_Enum", "");
        if (text.empty()) return EnumLowest<T>();
        if (auto value = EnumTryParse<T>(text)) return *value;
        throw PreferenceFormatError("The stored value of \"" + key + "_Enum\" is not a member of the enum");
    }

    template <NamedEnum T> static T GetEnum(const std::string& key, T defaultValue) {
        const auto text = engine::PlayerPrefs::GetString(key + "_Enum", "");
        if (text.empty()) return defaultValue;
        return EnumTryParse<T>(text).value_or(defaultValue);
    }

    template <class T> static std::string ObjectKey(const std::string& key) {
        return key + "_" + std::string(FullTypeName<T>::value);
    }

    template <class T> static void SetObject(const std::string& key, const T& value) {
        engine::PlayerPrefs::SetString(ObjectKey<T>(key), RecordToJson(value));
    }

    template <class T>
    static std::optional<T> GetObject(const std::string& key,
                                      const std::optional<T>& defaultValue = std::nullopt) {
        const auto name = ObjectKey<T>(key);
        const auto text =
            engine::PlayerPrefs::GetString(name, defaultValue ? RecordToJson(*defaultValue) : "");
        return RecordFromJson<T>(text, name);
    }

    template <class T> static void SetObjectEncrypty(const std::string& key, const T& value) {
        SetStringEncrypty(ObjectKey<T>(key), RecordToJson(value));
    }

    template <class T>
    static std::optional<T> GetObjectEncrypty(const std::string& key,
                                              const std::optional<T>& defaultValue = std::nullopt) {
        const auto name = ObjectKey<T>(key);
        const auto text = GetStringEncrypty(name, defaultValue ? RecordToJson(*defaultValue) : "");
        return RecordFromJson<T>(text, name);
    }
};

} // namespace Kovalto::Core::Extensions
