/*
 * Turns ints, floats and bools into text and back over the string entries of engine::PlayerPrefs.
 * The encrypted ints and floats go through SetStringEncrypty and GetStringEncrypty, which alone
 * call the ciphers here; bools bypass them and are stored as plain text. A type suffix on the key
 * lets an int, a float and a bool share a key without overwriting each other.
 */
#include "src/storage/PlayerPrefsExtensions.h"

#include "engine/text/Text.h"
#include "src/storage/Crypt.h"
#include "src/storage/ValueCipher.h"

#include <cmath>
#include <limits>

namespace Kovalto::Core::Extensions {

using Encrypt::Crypt;
using Encrypt::ValueCipher;

// Crypt has to give the same name for the same key each time, or the getter could not find the
// entry.
void PlayerPrefsExtensions::SetStringEncrypty(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(Crypt::Encrypt(key), ValueCipher::Encrypt(value, crypyKey));
}

std::string PlayerPrefsExtensions::GetStringEncrypty(const std::string& key,
                                                     const std::string& defaultValue) {
    const auto stored = engine::PlayerPrefs::GetString(Crypt::Encrypt(key), defaultValue);
    if (stored.empty()) return "";
    return ValueCipher::Decrypt(stored, crypyKey);
}

void PlayerPrefsExtensions::SetIntEncrypty(const std::string& key, int value) {
    SetStringEncrypty(key + "_IntEncrypty", std::to_string(value));
}

int PlayerPrefsExtensions::GetIntEncrypty(const std::string& key, int defaultValue) {
    // The fallback is empty so that an absent entry never reaches the cipher; defaultValue is then
    // returned without a trip through text.
    const auto text = GetStringEncrypty(key + "_IntEncrypty", "");
    if (text.empty()) return defaultValue;
    int32_t value = 0;
    if (!engine::TryParseInt32(text, value))
        throw PreferenceFormatError("The stored value of \"" + key + "_IntEncrypty\" is not an int");
    return value;
}

void PlayerPrefsExtensions::SetFloatEncrypty(const std::string& key, float value) {
    // "R" keeps every bit of the float, in the device's number format.
    SetStringEncrypty(key + "_FloatEncrypty", engine::ToString(value, "R"));
}

float PlayerPrefsExtensions::GetFloatEncrypty(const std::string& key, float defaultValue) {
    const auto text = GetStringEncrypty(key + "_FloatEncrypty", "");
    if (text.empty()) return defaultValue;
    // Parsed as a double and narrowed here: the float parser refuses the text of the largest
    // floats, which lies a hair above them before rounding.
    double value = 0;
    if (!engine::TryParseDouble(text, engine::Culture::Current(), value))
        throw PreferenceFormatError("The stored value of \"" + key + "_FloatEncrypty\" is not a number");
    constexpr double largest = std::numeric_limits<float>::max();
    constexpr double roundsToLargest = largest * (1.0 + 1.0 / (1 << 24));
    // "3.4028235E+38" lies just above the largest float, about 3.40282347E+38, and is clamped to
    // it; "3.5E+38" is past the bound, which sits just under 2^128, and raises. Infinity and NaN
    // skip this block and are cast as they are.
    if (std::isfinite(value) && std::fabs(value) > largest) {
        if (std::fabs(value) >= roundsToLargest)
            throw PreferenceFormatError("The stored value of \"" + key + "_FloatEncrypty\" is out of range");
        return value < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    }
    return static_cast<float>(value);
}

void PlayerPrefsExtensions::SetBool(const std::string& key, bool value) {
    engine::PlayerPrefs::SetString(key + "_Bool", value ? "True" : "False");
}

bool PlayerPrefsExtensions::GetBool(const std::string& key, bool defaultValue) {
    std::string text = engine::PlayerPrefs::GetString(key + "_Bool", defaultValue ? "True" : "False");
    // Case and surrounding white space do not count, so " TRUE " reads as true; a blank text is
    // neither word and raises instead of giving the default.
    auto first = text.find_first_not_of(" \t\r\n");
    auto last = text.find_last_not_of(" \t\r\n");
    std::string trimmed = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    for (auto& c : trimmed)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (trimmed == "true") return true;
    if (trimmed == "false") return false;
    throw PreferenceFormatError("The stored value of \"" + key + "_Bool\" is not a boolean");
}

} // namespace Kovalto::Core::Extensions
