// Stored encrypted values come from a file anyone can edit: deciphering arbitrary text or bytes
// must raise engine::crypto::CryptoError every time, never crash, never read out of bounds.
#include "engine/PlayerPrefs.h"
#include "engine/crypto/Crypto.h"
#include "src/storage/Crypt.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/storage/ValueCipher.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Kovalto::Core::Encrypt::Crypt;
using Kovalto::Core::Encrypt::ValueCipher;
using Kovalto::Core::Extensions::PlayerPrefsExtensions;

template <class F> void MustRaiseCryptoError(const char* what, F&& f) {
    try {
        f();
    } catch (const engine::crypto::CryptoError&) {
        return;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s raised the wrong error: %s\n", what, e.what());
        std::abort();
    }
    std::fprintf(stderr, "%s deciphered random input\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string encoded = engine::crypto::Base64Encode(engine::crypto::ByteSpan(data, size));

    // The input as stored text, and as the bytes inside valid Base64 (salt, IV and cipher text of
    // any length).
    MustRaiseCryptoError("text", [&] { ValueCipher::Decrypt(text, PlayerPrefsExtensions::crypyKey); });
    MustRaiseCryptoError("bytes", [&] { ValueCipher::Decrypt(encoded, PlayerPrefsExtensions::crypyKey); });

    // Through the typed reader, as a tampered preference file would present it.
    if (!encoded.empty()) {
        engine::PlayerPrefs::SetString(Crypt::Encrypt("MirelPoints_IntEncrypty"), encoded);
        MustRaiseCryptoError("int entry", [] { PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0); });
    }

    // The name cipher: no text for bad Base64, CryptoError for bad blocks or padding.
    if (!engine::crypto::Base64Decode(text)) {
        if (Crypt::Decrypt(text).has_value()) std::abort();
    }
    try {
        auto name = Crypt::Decrypt(encoded);
        if (!name) std::abort();
        for (char c : *name)
            if (static_cast<unsigned char>(c) >= 0x80) std::abort();
    } catch (const engine::crypto::CryptoError&) {
    }
    return 0;
}
