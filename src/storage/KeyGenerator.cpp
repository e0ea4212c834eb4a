/*
 * Builds random codes by drawing bytes and mapping them onto an alphabet by remainder. Both
 * generators check the alphabet first, so an unsupported type throws even when the size is zero or
 * negative. Draw is the one place that chooses between a replaced random source and the engine's.
 */
#include "src/storage/KeyGenerator.h"

#include "engine/Reset.h"
#include "engine/crypto/Crypto.h"

#include <stdexcept>

namespace UniqueKey {

const std::vector<std::string> KeyGenerator::numericChars = {"1", "2", "3", "4", "5",
                                                             "6", "7", "8", "9", "0"};

const std::vector<std::string> KeyGenerator::alphaNumericChars = {
    "1",        "2",        "3", "4", "5", "6", "7", "8", "9", "0", "Q", "q", "W", "w", "E", "e",
    "R",        "r",        "T", "t", "Y", "y", "U", "u", "I", "i", "O", "o", "P", "p", "A", "a",
    "S",        "s",        "D", "d", "F", "f", "G", "g", "H", "h", "J", "j", "K", "k", "L", "l",
    "\xC3\x87", "\xC3\xA7", "Z", "z", "X", "x", "C", "c", "V", "v", "B", "b", "N", "n", "M", "m"};

namespace {

KeyGenerator::RandomSource& Source() {
    static engine::ResetStatic<KeyGenerator::RandomSource> source;
    return source.Get();
}

std::vector<uint8_t> Draw(size_t count) {
    // An empty function means no replacement, so SetRandomSource with an empty one brings back the
    // engine's source.
    auto bytes = Source() ? Source()(count) : engine::crypto::RandomBytes(count);
    if (bytes.size() != count) throw std::runtime_error("The random source gave the wrong number of bytes");
    return bytes;
}

std::span<const std::string> Alphabet(TypeGenerator type) {
    auto chars = KeyGenerator::GetTypeChars(type);
    if (chars.empty()) throw std::invalid_argument("KeyGenerator: no alphabet for this TypeGenerator");
    return chars;
}

} // namespace

std::span<const std::string> KeyGenerator::GetTypeChars(TypeGenerator typeGenerator) {
    switch (typeGenerator) {
    case TypeGenerator::Numeric:
        return numericChars;
    case TypeGenerator::AlphaNumeric:
        return alphaNumericChars;
    }
    return {};
}

std::string KeyGenerator::GetUniqueKey(int size, TypeGenerator typeGenerator) {
    // The length counts characters, not bytes: "Ç" and "ç" take two bytes each, so the string can
    // be longer than size.
    auto chars = Alphabet(typeGenerator);
    if (size <= 0) return "";
    auto bytes = Draw(4 * static_cast<size_t>(size));
    std::string key;
    key.reserve(static_cast<size_t>(size));
    for (size_t i = 0; i < static_cast<size_t>(size); ++i) {
        // Widened before the shift, since a byte shifted by 24 as an int could reach the sign bit.
        // Bytes 01 01 00 00 give 257; among the ten digits that is index 7, the character "8".
        const uint32_t n = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                           uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24;
        key += chars[n % chars.size()];
    }
    return key;
}

std::string KeyGenerator::GetUniqueKeyOriginal_BIASED(int size, TypeGenerator typeGenerator) {
    auto chars = Alphabet(typeGenerator);
    if (size <= 0) return "";
    auto bytes = Draw(static_cast<size_t>(size));
    std::string key;
    // With ten digits, 256 leaves a remainder of 6, so "1" to "6" each match 26 byte values and
    // the other four 25. With 64 characters each matches 4.
    for (uint8_t b : bytes)
        key += chars[b % chars.size()];
    return key;
}

void KeyGenerator::SetRandomSource(RandomSource source) {
    Source() = std::move(source);
}

} // namespace UniqueKey
