#pragma once
// One adapter over the cipher and hash primitives the client needs. OpenSSL serves DES, SHA,
// PBKDF2, Base64 and random bytes; Rijndael with a 256-bit block is our own (no maintained library
// offers it). Everything here is a pure function of its inputs except RandomBytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// Raised when a cipher cannot do its job: bad key or IV size, bad padding, truncated cipher text,
// or the underlying library failing.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a text, without copying.
inline ByteSpan AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string ToString(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Cryptographically secure random bytes (the operating system's source through OpenSSL).
std::vector<uint8_t> RandomBytes(size_t count);

// Digests.
std::vector<uint8_t> Sha1(ByteSpan bytes);
std::vector<uint8_t> Sha256(ByteSpan bytes);
std::vector<uint8_t> Sha256(std::string_view text);

// PBKDF2 (RFC 8018). The password is taken as the given bytes (callers pass UTF-8).
std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, ByteSpan salt, int iterations, size_t length);
std::vector<uint8_t> Pbkdf2HmacSha256(std::string_view password, ByteSpan salt, int iterations,
                                      size_t length);

// PBKDF2-HMAC-SHA1 for one password, derived many times with different salts. The HMAC inner and
// outer states are computed once, so each derivation costs only the block compressions.
class Pbkdf2Sha1 {
public:
    explicit Pbkdf2Sha1(std::string_view password);
    ~Pbkdf2Sha1(); // wipes the HMAC states
    Pbkdf2Sha1(const Pbkdf2Sha1&) = default;
    Pbkdf2Sha1& operator=(const Pbkdf2Sha1&) = default;
    std::vector<uint8_t> Derive(ByteSpan salt, int iterations, size_t length) const;

private:
    std::array<uint32_t, 5> _inner{};
    std::array<uint32_t, 5> _outer{};
};

// Lower-case hexadecimal; FromHex returns nothing for odd length or a non-hex digit.
std::string ToHex(ByteSpan bytes);
std::optional<std::vector<uint8_t>> FromHex(std::string_view hex);

// Standard Base64 with "=" padding. Decode returns nothing for text that is not valid Base64
// (bad characters, bad length, bad padding); it accepts no whitespace.
std::string Base64Encode(ByteSpan bytes);
std::string Base64Encode(std::string_view text);
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// DES, CBC, PKCS#7; key and IV of 8 bytes. Decrypt raises CryptoError on bad length or padding.
std::vector<uint8_t> DesCbcEncrypt(ByteSpan key, ByteSpan iv, ByteSpan plain);
std::vector<uint8_t> DesCbcDecrypt(ByteSpan key, ByteSpan iv, ByteSpan cipher);

// Rijndael with a 256-bit block and a 256-bit key (Nb = Nk = 8, 14 rounds), table-driven.
class Rijndael256 {
public:
    static constexpr size_t blockSize = 32;
    static constexpr size_t keySize = 32;

    explicit Rijndael256(ByteSpan key); // raises CryptoError unless 32 bytes
    ~Rijndael256();                     // wipes the round keys
    Rijndael256(const Rijndael256&) = default;
    Rijndael256& operator=(const Rijndael256&) = default;

    void EncryptBlock(const uint8_t* in, uint8_t* out) const;
    void DecryptBlock(const uint8_t* in, uint8_t* out) const;

    // CBC with PKCS#7; IV of 32 bytes. Decrypt raises CryptoError on bad length or padding.
    std::vector<uint8_t> EncryptCbc(ByteSpan iv, ByteSpan plain) const;
    std::vector<uint8_t> DecryptCbc(ByteSpan iv, ByteSpan cipher) const;

private:
    std::array<uint32_t, 120> _encKeys{};
    std::array<uint32_t, 120> _decKeys{};
};

std::vector<uint8_t> Rijndael256CbcEncrypt(ByteSpan key, ByteSpan iv, ByteSpan plain);
std::vector<uint8_t> Rijndael256CbcDecrypt(ByteSpan key, ByteSpan iv, ByteSpan cipher);

} // namespace engine::crypto
