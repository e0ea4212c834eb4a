#pragma once
// The points ledger: gain key -> entry. The balance is the sum of the entries.
#include "src/database/ExtractData.h"
#include "src/storage/EncryptObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Kovalto::DataBase {

class ExtractPoints {
public:
    // Exact: entries are ints, summed in 64 bits.
    int64_t GetSumPointsExtract() const;

    // Byte-wise key order, which is the order the database returns these (non-numeric) keys in.
    std::map<std::string, ExtractData> data_extract;
};

void to_json(nlohmann::json& j, const ExtractPoints& e);
void from_json(const nlohmann::json& j, ExtractPoints& e);

namespace LedgerJson {
std::string Write(const ExtractPoints& ledger);
// Raises nlohmann::json::exception when the text is not a ledger.
ExtractPoints Read(std::string_view text);
} // namespace LedgerJson

} // namespace Kovalto::DataBase

// The ledger's holder. In memory the ledger is a list of sealed segments plus a small open tail,
// each in the value cipher's form (Base64 of salt, IV and the Rijndael-256 cipher text of a
// ledger's JSON text), so any one of them decrypts alone with the pass phrase. An award re-encrypts
// only the tail; a full tail is sealed as it is. Beside the cipher texts an index keeps the sum
// and keyed digests of the gain keys (never the keys themselves), so the refused-key check and
// the balance read nothing back.
template <> class EncryptObject<Kovalto::DataBase::ExtractPoints> {
public:
    static constexpr std::string_view crypyKey = Kovalto::Core::Extensions::PlayerPrefsExtensions::crypyKey;
    // Entries the open tail takes before it is sealed.
    static constexpr size_t kTailEntries = 32;
    // Sealed segments a full read merges back into one.
    static constexpr size_t kMergeAbove = 64;

    EncryptObject() = default;
    explicit EncryptObject(const Kovalto::DataBase::ExtractPoints& obj) { SetEncryptObject(obj); }

    // Replaces the whole ledger (one sealed segment).
    void SetEncryptObject(const Kovalto::DataBase::ExtractPoints& obj);
    // Raises engine::crypto::CryptoError when a segment does not decrypt, and
    // nlohmann::json::exception when its text is not a ledger. A read of many sealed segments
    // merges them into one.
    Kovalto::DataBase::ExtractPoints GetEncryptedObject() const;

    bool Holds(std::string_view type_gain) const;
    int64_t Sum() const { return _sum; }
    size_t Count() const { return _index.size(); }
    // Adds an entry under a key the ledger does not hold (the caller checked with Holds).
    void Add(const std::string& type_gain, const Kovalto::DataBase::ExtractData& entry);
    // Takes an entry out; false when the ledger does not hold the key.
    bool Remove(const std::string& type_gain);

    // The cipher texts: sealed segments in order, then the tail when it holds entries.
    std::vector<std::string> Segments() const;

private:
    mutable std::vector<std::string> _sealed;
    std::string _tail; // "" while the tail holds nothing
    std::unordered_set<std::string> _index;
    int64_t _sum = 0;
};
