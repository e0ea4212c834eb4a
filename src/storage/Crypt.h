#pragma once
// The name cipher of encrypted preference entries: DES-CBC (PKCS#7) with the build's 8-byte name
// key as key and IV, over the name's ASCII bytes, as standard Base64. The same name always gives
// the same stored name.
#include <optional>
#include <string>
#include <string_view>

namespace Kovalto::Core::Encrypt {

class Crypt {
public:
    // Characters outside ASCII become "?" (one per character).
    static std::string Encrypt(std::string_view source);
    // No text when the input is not valid Base64; a cipher text of the wrong length or with bad
    // padding raises engine::crypto::CryptoError. Bytes outside ASCII come back as "?".
    static std::optional<std::string> Decrypt(std::string_view encrypted);
};

} // namespace Kovalto::Core::Encrypt
