#pragma once
// The cipher of encrypted preference values and encrypted in-memory records:
// Base64(salt[32] || IV[32] || Rijndael-256-CBC(text)), the key being PBKDF2-HMAC-SHA1 of the pass
// phrase and the salt (1000 iterations, 32 bytes). Salt and IV are fresh for every encryption.
#include "engine/crypto/Crypto.h"

#include <memory>
#include <string>
#include <string_view>

namespace Kovalto::Core::Encrypt {

class ValueCipher {
public:
    static constexpr size_t saltSize = 32;
    static constexpr size_t ivSize = 32;
    static constexpr int iterations = 1000;

    // Text in, Base64 out. Invalid UTF-8 in the text is stored as U+FFFD, so whatever is written
    // can be read back.
    static std::string Encrypt(std::string_view text, std::string_view passPhrase);
    // Raises engine::crypto::CryptoError when the text is not valid Base64, is too short, has bad
    // padding or does not decrypt to UTF-8 text (a changed key or pass phrase, or a damaged value).
    static std::string Decrypt(std::string_view encrypted, std::string_view passPhrase);

    // Forgets the derived keys kept for recently seen salts.
    static void ClearCache();
};

} // namespace Kovalto::Core::Encrypt
