#pragma once
// The points ledger: gain key -> entry. The balance is the sum of the entries.
#include "src/database/ExtractData.h"
#include "src/storage/EncryptObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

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

// The ledger's holder: the same stored form as every encrypted holder (the value cipher of the
// record's JSON text), with the text written and read by the ledger's own fast codec.
template <> class EncryptObject<Kovalto::DataBase::ExtractPoints> {
public:
    static constexpr std::string_view crypyKey = Kovalto::Core::Extensions::PlayerPrefsExtensions::crypyKey;

    std::string jsonEncrypt;

    EncryptObject() = default;
    explicit EncryptObject(const Kovalto::DataBase::ExtractPoints& obj) { SetEncryptObject(obj); }

    void SetEncryptObject(const Kovalto::DataBase::ExtractPoints& obj) {
        jsonEncrypt =
            Kovalto::Core::Encrypt::ValueCipher::Encrypt(Kovalto::DataBase::LedgerJson::Write(obj), crypyKey);
    }
    // Raises engine::crypto::CryptoError when jsonEncrypt does not decrypt, and
    // nlohmann::json::exception when the text is not a ledger.
    Kovalto::DataBase::ExtractPoints GetEncryptedObject() const {
        return Kovalto::DataBase::LedgerJson::Read(
            Kovalto::Core::Encrypt::ValueCipher::Decrypt(jsonEncrypt, crypyKey));
    }
};
