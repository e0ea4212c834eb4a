/*
 * Checks a holder that keeps a record as encrypted JSON and decrypts it anew on each read. Callers
 * therefore get copies, and a change counts only once it is written back.
 */
#include "src/storage/EncryptObject.h"
#include "engine/crypto/Crypto.h"
#include "src/storage/ValueCipher.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Ledger {
    std::map<std::string, int> data_extract;
};
void to_json(nlohmann::json& j, const Ledger& l) {
    j = {{"data_extract", l.data_extract}};
}
// A missing entry reads as an empty map instead of raising an error.
void from_json(const nlohmann::json& j, Ledger& l) {
    l.data_extract = j.value("data_extract", std::map<std::string, int>{});
}

} // namespace

TEST(EncryptObjectTest, HoldsOnlyCipherTextAndGivesFreshCopies) {
    Ledger ledger{{{"level_1", 1}, {"pix_transfer_ab", -100}}};
    EncryptObject<Ledger> holder(ledger);
    EXPECT_EQ(holder.jsonEncrypt.find("level_1"), std::string::npos);
    // The map sorts its keys, so the decrypted text has one fixed form that can be compared whole.
    EXPECT_EQ(Kovalto::Core::Encrypt::ValueCipher::Decrypt(holder.jsonEncrypt, holder.crypyKey),
              R"({"data_extract":{"level_1":1,"pix_transfer_ab":-100}})");

    auto copy = holder.GetEncryptedObject();
    copy.data_extract["level_2"] = 1;
    EXPECT_EQ(holder.GetEncryptedObject().data_extract.size(), 2u); // the change is not kept
    const auto before = holder.jsonEncrypt;
    holder.SetEncryptObject(copy);
    EXPECT_EQ(holder.GetEncryptedObject().data_extract.size(), 3u);

    holder.SetEncryptObject(copy); // same record, new salt and IV
    EXPECT_NE(holder.jsonEncrypt, before);
    EXPECT_EQ(holder.GetEncryptedObject().data_extract, copy.data_extract);
}

TEST(EncryptObjectTest, AnEmptyOrDamagedHolderRaises) {
    // A holder built without a record has no cipher text, and reading it raises an error instead
    // of giving an empty record.
    EncryptObject<Ledger> empty;
    EXPECT_EQ(empty.jsonEncrypt, "");
    EXPECT_THROW(empty.GetEncryptedObject(), engine::crypto::CryptoError);
    EncryptObject<Ledger> damaged(Ledger{});
    // The replacement depends on the old character, so the text really changes in every case.
    damaged.jsonEncrypt[5] = damaged.jsonEncrypt[5] == 'x' ? 'y' : 'x'; // inside the salt: another key
    EXPECT_THROW(damaged.GetEncryptedObject(), engine::crypto::CryptoError);
}
