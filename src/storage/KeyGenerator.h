#pragma once
// Random codes from fixed alphabets (invite codes, unique level keys), drawn from a cryptographic
// random source.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace UniqueKey {

enum class TypeGenerator { AlphaNumeric = 0, Numeric = 1 };

class KeyGenerator {
public:
    // One character each (UTF-8; the alphanumeric alphabet holds "Ç" and "ç").
    static const std::vector<std::string> numericChars;      // 10 characters
    static const std::vector<std::string> alphaNumericChars; // 64 characters

    // `size` characters; character i is alphabet[n mod length] for n the little-endian unsigned
    // 32-bit number in random bytes 4i..4i+3. Raises std::invalid_argument for a type without an
    // alphabet.
    static std::string GetUniqueKey(int size, TypeGenerator typeGenerator);
    // One random byte per character, byte mod length.
    static std::string GetUniqueKeyOriginal_BIASED(int size, TypeGenerator typeGenerator);
    // Empty for a type without an alphabet.
    static std::span<const std::string> GetTypeChars(TypeGenerator typeGenerator);

    // Tests replace the random source to see exactly which bytes make which characters.
    using RandomSource = std::function<std::vector<uint8_t>(size_t)>;
    static void SetRandomSource(RandomSource source);
};

} // namespace UniqueKey
