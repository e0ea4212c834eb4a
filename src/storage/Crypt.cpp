/*
 * Turns preference names into their stored form and back. Encrypt reduces the name to ASCII,
 * enciphers it and encodes the result as Base64; Decrypt undoes the last two steps, but characters
 * already replaced by "?" stay lost.
 */
#include "src/storage/Crypt.h"

#include "engine/crypto/Crypto.h"

#include <array>

namespace Kovalto::Core::Encrypt {

namespace crypto = engine::crypto;

namespace {

const std::array<uint8_t, 8>& NameKey() {
    // Built on the first call and then reused. If the build's key is malformed the exception
    // leaves the static unset, so the next call tries again and throws again.
    static const std::array<uint8_t, 8> key = [] {
        auto bytes = crypto::FromHex(MIREL_PREFS_NAME_KEY);
        if (!bytes || bytes->size() != 8)
            throw crypto::CryptoError("The preference name key is not 16 hex digits");
        std::array<uint8_t, 8> out{};
        std::copy(bytes->begin(), bytes->end(), out.begin());
        return out;
    }();
    return key;
}

// One "?" per character outside ASCII; a malformed UTF-8 byte counts as one character.
std::string ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        size_t n = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
        size_t k = 1;
        while (k < n && i + k < text.size() && (static_cast<uint8_t>(text[i + k]) & 0xc0) == 0x80)
            ++k;
        out.push_back('?');
        i += (k == n) ? n : 1;
    }
    return out;
}

} // namespace

std::string Crypt::Encrypt(std::string_view source) {
    const auto& key = NameKey();
    return crypto::Base64Encode(crypto::DesCbcEncrypt(key, key, crypto::AsBytes(ToAscii(source))));
}

std::optional<std::string> Crypt::Decrypt(std::string_view encrypted) {
    auto bytes = crypto::Base64Decode(encrypted);
    if (!bytes) return std::nullopt;
    const auto& key = NameKey();
    auto plain = crypto::DesCbcDecrypt(key, key, *bytes);
    std::string out(plain.size(), '?');
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i] < 0x80) out[i] = static_cast<char>(plain[i]);
    return out;
}

} // namespace Kovalto::Core::Encrypt
