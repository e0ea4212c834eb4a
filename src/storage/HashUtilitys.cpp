/*
 * Makes a fresh 128-bit key by hashing the current time's text together with 16 random bytes.
 */
#include "src/storage/HashUtilitys.h"

#include "engine/crypto/Crypto.h"
#include "engine/text/Text.h"

#include <xxhash.h>

#include <cstdio>

namespace Kovalto {

std::string HashUtilitys::GenerateHash() {
    std::string text = engine::DateTime::Now().ToString();
    const auto nonce = engine::crypto::RandomBytes(16);
    text.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
    const XXH128_hash_t hash = XXH3_128bits(text.data(), text.size());
    // Two 64-bit halves of 16 zero-padded digits, high half first, plus the terminating zero make
    // 33.
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(hash.high64),
                  static_cast<unsigned long long>(hash.low64));
    return std::string(hex, 32);
}

} // namespace Kovalto
