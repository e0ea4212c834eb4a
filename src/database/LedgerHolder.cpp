#include "src/database/LedgerHolder.h"

#include "engine/crypto/Crypto.h"
#include "src/database/LedgerJson.h"

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <system_error>

using Kovalto::DataBase::ExtractData;
using Kovalto::DataBase::ExtractPoints;
namespace crypto = engine::crypto;
namespace LedgerJson = Kovalto::DataBase::LedgerJson;

namespace {

// The value cipher's layout and key derivation.
constexpr size_t kSaltSize = 32;
constexpr size_t kIvSize = 32;
constexpr int kIterations = 1000;
using Salt = std::array<uint8_t, kSaltSize>;

struct SaltKey {
    Salt salt{};
    std::shared_ptr<const crypto::Rijndael256> cipher;
};

std::shared_ptr<const crypto::Rijndael256> Derive(const crypto::Pbkdf2Sha1& kdf, crypto::ByteSpan salt) {
    auto derived = kdf.Derive(salt, kIterations, crypto::Rijndael256::keySize);
    auto cipher = std::make_shared<const crypto::Rijndael256>(derived);
    std::fill(derived.begin(), derived.end(), uint8_t{0});
    return cipher;
}

SaltKey DeriveFresh(const crypto::Pbkdf2Sha1& kdf) {
    SaltKey key;
    auto salt = crypto::RandomBytes(kSaltSize);
    std::memcpy(key.salt.data(), salt.data(), kSaltSize);
    key.cipher = Derive(kdf, salt);
    return key;
}

// The keys of the ledger's segments, kept for the session. The key new text is sealed under is
// derived once; the salt of the next tail is derived on a worker thread while awards go on, so
// no award waits for a key derivation (a tail sealed before it is ready leaves the salt as it is).
class LedgerKeys {
public:
    static LedgerKeys& Get() {
        static LedgerKeys keys;
        return keys;
    }

    const SaltKey& Current() {
        if (!_current.cipher) {
            // The key started by Warm, if any (waiting for it if it is not ready yet).
            _current = _next.valid() ? _next.get() : DeriveFresh(*_kdf);
            Remember(_current);
            Prepare();
        }
        return _current;
    }

    // Starts the first derivation off the frame thread, so the first award need not wait for it.
    void Warm() {
        if (!_current.cipher) Prepare();
    }

    void Rotate() {
        if (_next.valid() && _next.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            _current = _next.get();
            Remember(_current);
        }
        Prepare();
    }

    std::shared_ptr<const crypto::Rijndael256> For(crypto::ByteSpan salt) {
        Salt s;
        std::memcpy(s.data(), salt.data(), kSaltSize);
        if (auto it = _known.find(s); it != _known.end()) return it->second;
        SaltKey key{s, Derive(*_kdf, salt)};
        Remember(key);
        return key.cipher;
    }

    uint64_t DigestSeed() const { return _seed; }

private:
    static constexpr size_t kKnownLimit = 4096;

    LedgerKeys()
        : _kdf(std::make_shared<const crypto::Pbkdf2Sha1>(
              EncryptObject<ExtractPoints>::crypyKey)) {
        auto seed = crypto::RandomBytes(sizeof _seed);
        std::memcpy(&_seed, seed.data(), sizeof _seed);
    }

    void Prepare() {
        if (_next.valid()) return;
        try {
            _next = std::async(std::launch::async, [kdf = _kdf] { return DeriveFresh(*kdf); });
        } catch (const std::system_error&) {
            // No thread to spare: the current salt stays.
        }
    }

    void Remember(const SaltKey& key) {
        // A salt forgotten here is derived again when its segment is read.
        if (_known.size() >= kKnownLimit) _known.clear();
        _known[key.salt] = key.cipher;
        if (_current.cipher) _known[_current.salt] = _current.cipher;
    }

    std::shared_ptr<const crypto::Pbkdf2Sha1> _kdf;
    SaltKey _current;
    std::future<SaltKey> _next;
    std::map<Salt, std::shared_ptr<const crypto::Rijndael256>> _known;
    uint64_t _seed = 0;
};

std::string Seal(std::string_view text) {
    const SaltKey& key = LedgerKeys::Get().Current();
    auto iv = crypto::RandomBytes(kIvSize);
    auto cipher = key.cipher->EncryptCbc(iv, crypto::AsBytes(text));
    std::vector<uint8_t> packed;
    packed.reserve(kSaltSize + kIvSize + cipher.size());
    packed.insert(packed.end(), key.salt.begin(), key.salt.end());
    packed.insert(packed.end(), iv.begin(), iv.end());
    packed.insert(packed.end(), cipher.begin(), cipher.end());
    return crypto::Base64Encode(packed);
}

ExtractPoints Open(std::string_view sealed) {
    auto packed = crypto::Base64Decode(sealed);
    if (!packed) throw crypto::CryptoError("A ledger segment is not valid Base64");
    if (packed->size() < kSaltSize + kIvSize + crypto::Rijndael256::blockSize)
        throw crypto::CryptoError("A ledger segment is too short");
    crypto::ByteSpan all(*packed);
    auto plain = LedgerKeys::Get()
                     .For(all.subspan(0, kSaltSize))
                     ->DecryptCbc(all.subspan(kSaltSize, kIvSize), all.subspan(kSaltSize + kIvSize));
    return LedgerJson::Read(crypto::ToString(plain));
}

// 128 bits of a seeded hash: enough to tell keys apart, and no key in clear in memory.
std::string Digest(std::string_view key) {
    const XXH128_hash_t h = XXH3_128bits_withSeed(key.data(), key.size(), LedgerKeys::Get().DigestSeed());
    std::string out(16, '\0');
    std::memcpy(out.data(), &h.low64, 8);
    std::memcpy(out.data() + 8, &h.high64, 8);
    return out;
}

} // namespace

void EncryptObject<ExtractPoints>::SetEncryptObject(const ExtractPoints& obj) {
    LedgerKeys::Get().Warm();
    std::vector<std::string> sealed;
    if (!obj.data_extract.empty()) sealed.push_back(Seal(LedgerJson::Write(obj)));
    std::unordered_set<std::string> index;
    index.reserve(obj.data_extract.size());
    for (auto& [key, entry] : obj.data_extract)
        index.insert(Digest(key));
    _sealed = std::move(sealed);
    _tail.clear();
    _index = std::move(index);
    _sum = obj.GetSumPointsExtract();
}

ExtractPoints EncryptObject<ExtractPoints>::GetEncryptedObject() const {
    ExtractPoints all;
    for (auto& segment : _sealed)
        all.data_extract.merge(Open(segment).data_extract);
    if (_sealed.size() > kMergeAbove) _sealed = {Seal(LedgerJson::Write(all))};
    if (!_tail.empty()) all.data_extract.merge(Open(_tail).data_extract);
    return all;
}

bool EncryptObject<ExtractPoints>::Holds(std::string_view type_gain) const {
    return _index.count(Digest(type_gain)) > 0;
}

void EncryptObject<ExtractPoints>::Add(const std::string& type_gain, const ExtractData& entry) {
    ExtractPoints tail;
    if (!_tail.empty()) tail = Open(_tail);
    tail.data_extract.insert_or_assign(type_gain, entry);
    std::string sealed = Seal(LedgerJson::Write(tail));
    // The index changes only once the cipher text exists: a failure leaves the holder as it was.
    _index.insert(Digest(type_gain));
    _sum += entry.point_received;
    if (tail.data_extract.size() >= kTailEntries) {
        _sealed.push_back(std::move(sealed));
        _tail.clear();
        LedgerKeys::Get().Rotate();
    } else {
        _tail = std::move(sealed);
    }
}

bool EncryptObject<ExtractPoints>::Remove(const std::string& type_gain) {
    if (!Holds(type_gain)) return false;
    if (!_tail.empty()) {
        ExtractPoints tail = Open(_tail);
        if (auto it = tail.data_extract.find(type_gain); it != tail.data_extract.end()) {
            const int points = it->second.point_received;
            tail.data_extract.erase(it);
            _tail = tail.data_extract.empty() ? std::string() : Seal(LedgerJson::Write(tail));
            _index.erase(Digest(type_gain));
            _sum -= points;
            return true;
        }
    }
    ExtractPoints all = GetEncryptedObject();
    all.data_extract.erase(type_gain);
    SetEncryptObject(all);
    return true;
}

std::vector<std::string> EncryptObject<ExtractPoints>::Segments() const {
    std::vector<std::string> out = _sealed;
    if (!_tail.empty()) out.push_back(_tail);
    return out;
}
