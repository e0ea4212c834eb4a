/*
 * Encrypts and decrypts text under a key derived from the pass phrase and a salt that travels in
 * front of the value, so Decrypt needs only the Base64 text and the pass phrase. Both directions
 * take their cipher from one process-wide KeyCache, which derives the key on a miss. Encrypt
 * repairs invalid UTF-8 before encrypting, which lets Decrypt treat anything that is not UTF-8 as
 * an error.
 */
#include "src/storage/ValueCipher.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>

namespace Kovalto::Core::Encrypt {

namespace crypto = engine::crypto;

namespace {

// The key derivation dominates each read and write, and an entry is typically read back with the
// salt it was just written with, so the last few (pass phrase, salt) -> cipher pairs are kept.
class KeyCache {
public:
    // The cipher is shared, so one that is evicted or cleared lives on for a caller still using
    // it. The salt must hold at least saltSize bytes, because the copy below reads that many; both
    // callers see to it.
    std::shared_ptr<const crypto::Rijndael256> Get(std::string_view passPhrase, crypto::ByteSpan salt) {
        std::array<uint8_t, ValueCipher::saltSize> key{};
        std::memcpy(key.data(), salt.data(), key.size());
        std::shared_ptr<const crypto::Pbkdf2Sha1> kdf;
        {
            std::lock_guard lock(_mutex);
            for (auto it = _entries.begin(); it != _entries.end(); ++it) {
                if (it->salt == key && it->passPhrase == passPhrase) {
                    // A hit moves to the front, which keeps the list in order of last use; a 17th
                    // entry then pushes out the one unused for longest.
                    _entries.splice(_entries.begin(), _entries, it);
                    return it->cipher;
                }
            }
            // Each encryption brings a new salt and so misses the list; keeping the Pbkdf2Sha1
            // object of the last pass phrase spares such a miss from building it again.
            if (!_kdf || _kdfPassPhrase != passPhrase) {
                _kdf = std::make_shared<const crypto::Pbkdf2Sha1>(passPhrase);
                _kdfPassPhrase = std::string(passPhrase);
            }
            kdf = _kdf;
        }
        // The slow derivation runs outside the lock so that other threads are not held up. Two
        // threads missing the same salt may both add an entry; the two ciphers have the same key,
        // so either will do.
        auto derived = kdf->Derive(salt, ValueCipher::iterations, crypto::Rijndael256::keySize);
        auto cipher = std::make_shared<const crypto::Rijndael256>(derived);
        std::fill(derived.begin(), derived.end(), uint8_t{0});
        std::lock_guard lock(_mutex);
        _entries.push_front(Entry{std::string(passPhrase), key, cipher});
        if (_entries.size() > kCapacity) _entries.pop_back();
        return cipher;
    }

    void Clear() {
        std::lock_guard lock(_mutex);
        _entries.clear();
        _kdf.reset();
        _kdfPassPhrase.clear();
    }

private:
    static constexpr size_t kCapacity = 16;
    struct Entry {
        std::string passPhrase;
        std::array<uint8_t, ValueCipher::saltSize> salt;
        std::shared_ptr<const crypto::Rijndael256> cipher;
    };
    std::mutex _mutex;
    std::list<Entry> _entries;
    std::shared_ptr<const crypto::Pbkdf2Sha1> _kdf;
    std::string _kdfPassPhrase;
};

KeyCache& Cache() {
    static KeyCache cache;
    return cache;
}

// Length of the valid UTF-8 sequence starting at text[i], or 0 if there is none.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto b0 = static_cast<uint8_t>(text[i]);
    if (b0 < 0x80) return 1;
    size_t n;
    uint32_t cp;
    if (b0 >= 0xc2 && b0 <= 0xdf) {
        n = 2;
        cp = b0 & 0x1f;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
        n = 3;
        cp = b0 & 0x0f;
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, length 3.
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<uint8_t>(text[i + k]);
        if ((b & 0xc0) != 0x80) return 0;
        cp = cp << 6 | (b & 0x3f);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF: E0 80 80 gives 0, ED A0 80
    // gives 0xD800 and F4 90 80 80 gives 0x110000.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return n;
}

bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = Utf8SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string ToValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();) {
        size_t n = Utf8SequenceLength(text, i);
        // Only one byte is skipped, so valid text after a broken sequence survives: E2 82 41
        // becomes two U+FFFD and "A".
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

} // namespace

std::string ValueCipher::Encrypt(std::string_view text, std::string_view passPhrase) {
    // Declared outside the block because text may view it until the encryption is done.
    std::string repaired;
    if (!IsUtf8(text)) {
        repaired = ToValidUtf8(text);
        text = repaired;
    }
    auto salt = crypto::RandomBytes(saltSize);
    auto iv = crypto::RandomBytes(ivSize);
    auto cipher = Cache().Get(passPhrase, salt)->EncryptCbc(iv, crypto::AsBytes(text));
    std::vector<uint8_t> packed;
    packed.reserve(saltSize + ivSize + cipher.size());
    packed.insert(packed.end(), salt.begin(), salt.end());
    packed.insert(packed.end(), iv.begin(), iv.end());
    packed.insert(packed.end(), cipher.begin(), cipher.end());
    return crypto::Base64Encode(packed);
}

std::string ValueCipher::Decrypt(std::string_view encrypted, std::string_view passPhrase) {
    auto packed = crypto::Base64Decode(encrypted);
    if (!packed) throw crypto::CryptoError("The encrypted value is not valid Base64");
    // Has to come before the slicing below, which takes the salt and the IV off the front and
    // needs at least one cipher block after them.
    if (packed->size() < saltSize + ivSize + crypto::Rijndael256::blockSize)
        throw crypto::CryptoError("The encrypted value is too short");
    crypto::ByteSpan all(*packed);
    auto plain = Cache()
                     .Get(passPhrase, all.subspan(0, saltSize))
                     ->DecryptCbc(all.subspan(saltSize, ivSize), all.subspan(saltSize + ivSize));
    std::string text = crypto::ToString(plain);
    if (!IsUtf8(text)) throw crypto::CryptoError("The encrypted value does not decrypt to text");
    return text;
}

void ValueCipher::ClearCache() {
    Cache().Clear();
}

} // namespace Kovalto::Core::Encrypt
