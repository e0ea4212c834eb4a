/*
 * Checks the holder that keeps a points ledger as a list of separately encrypted segments. Each
 * test feeds the same entries to a holder and to a plain ExtractPoints, then passes both to
 * ExpectSegmentsHold, which decrypts the segments one by one and compares their union with the
 * plain copy. New entries collect in an open tail that is sealed when it reaches kTailEntries.
 * Reading the whole ledger can merge sealed segments, so anything asserted about the segment
 * layout has to be checked before that read.
 */
#include "engine/crypto/Crypto.h"
#include "src/database/LedgerHolder.h"
#include "src/database/LedgerJson.h"
#include "src/storage/ValueCipher.h"

#include <gtest/gtest.h>

#include <set>

using namespace Kovalto::DataBase;
using Holder = EncryptObject<ExtractPoints>;
using Kovalto::Core::Encrypt::ValueCipher;

namespace {

std::string Key(int n) {
    return "level_" + std::to_string(n);
}

// Every cipher text decrypts alone with the pass phrase; together they hold exactly the ledger.
void ExpectSegmentsHold(const Holder& holder, const ExtractPoints& expected) {
    // Collects the entries of all segments. emplace reports false for a key already present, so an
    // entry stored twice fails here instead of vanishing in the union.
    ExtractPoints together;
    std::set<std::string> ivs;
    for (auto& segment : holder.Segments()) {
        EXPECT_EQ(segment.find("level_"), std::string::npos) << "a key in clear";
        auto part = LedgerJson::Read(ValueCipher::Decrypt(segment, Holder::crypyKey));
        EXPECT_FALSE(part.data_extract.empty());
        for (auto& [key, entry] : part.data_extract)
            EXPECT_TRUE(together.data_extract.emplace(key, entry).second) << key << " in two segments";
        // Bytes 32 to 63 of the decoded segment are taken as the IV, so the length is asserted
        // before they are sliced out.
        auto bytes = engine::crypto::Base64Decode(segment);
        ASSERT_TRUE(bytes && bytes->size() > 64);
        ivs.insert(std::string(bytes->begin() + 32, bytes->begin() + 64));
    }
    EXPECT_EQ(ivs.size(), holder.Segments().size()) << "two segments share an IV";
    EXPECT_EQ(LedgerJson::Write(together), LedgerJson::Write(expected));
    // This read may merge segments, which is why the per-segment checks and the IV count come
    // first.
    EXPECT_EQ(LedgerJson::Write(holder.GetEncryptedObject()), LedgerJson::Write(expected));
    EXPECT_EQ(holder.Sum(), expected.GetSumPointsExtract());
    EXPECT_EQ(holder.Count(), expected.data_extract.size());
}

} // namespace

TEST(LedgerHolderTest, AwardsFillATailThatIsSealedWithoutTouchingWhatIsSealed) {
    ExtractPoints start;
    start.data_extract.emplace("confirmed_email", ExtractData(35, "Confirmação do email", int64_t(1767225600000)));
    Holder holder(start);
    ExtractPoints expected = start;
    ASSERT_EQ(holder.Segments().size(), 1u);
    const std::string first = holder.Segments()[0];

    // Three full tails plus five entries, so the last tail is still open when the loop ends.
    const int awards = 3 * int(Holder::kTailEntries) + 5;
    for (int n = 1; n <= awards; ++n) {
        ASSERT_FALSE(holder.Holds(Key(n)));
        // Every third award is negative and every fifth has a description, so the sum and the text
        // are both exercised.
        ExtractData entry(n % 3 == 0 ? -2 : 1, n % 5 == 0 ? "Jogou o level" : "");
        holder.Add(Key(n), entry);
        expected.data_extract.emplace(Key(n), entry);
        EXPECT_TRUE(holder.Holds(Key(n)));
    }
    // The first segment and three full tails are sealed as they were made; five entries stay open.
    auto segments = holder.Segments();
    ASSERT_EQ(segments.size(), 5u);
    // Sealing again under a new IV would change the text, so equality shows the first segment was
    // left alone.
    EXPECT_EQ(segments[0], first);
    EXPECT_EQ(LedgerJson::Read(ValueCipher::Decrypt(segments.back(), Holder::crypyKey)).data_extract.size(), 5u);
    EXPECT_TRUE(holder.Holds("confirmed_email"));
    EXPECT_FALSE(holder.Holds("level_0"));
    ExpectSegmentsHold(holder, expected);
}

TEST(LedgerHolderTest, RemovingAnEntryFromTheTailOrASealedSegmentKeepsTheRest) {
    Holder holder(ExtractPoints{});
    EXPECT_TRUE(holder.Segments().empty());
    EXPECT_TRUE(holder.GetEncryptedObject().data_extract.empty());
    ExtractPoints expected;
    // Leaves keys 1 to kTailEntries in one sealed segment and three more in the tail.
    for (int n = 1; n <= int(Holder::kTailEntries) + 3; ++n) {
        holder.Add(Key(n), ExtractData(n));
        expected.data_extract.emplace(Key(n), ExtractData(n));
    }
    struct Case {
        std::string key;
        bool held;
    };
    // The order matters: the second removal of key 4 expects false because the first one already
    // took it out.
    for (const Case& c : {Case{Key(int(Holder::kTailEntries) + 2), true}, // in the tail
                          Case{Key(4), true},                               // in a sealed segment
                          Case{Key(4), false}, Case{"level_999", false}}) {
        EXPECT_EQ(holder.Remove(c.key), c.held) << c.key;
        expected.data_extract.erase(c.key);
        EXPECT_FALSE(holder.Holds(c.key)) << c.key;
        ExpectSegmentsHold(holder, expected);
    }
}

TEST(LedgerHolderTest, ReplacingTheLedgerReplacesTheIndexAndManySegmentsMergeOnRead) {
    Holder holder;
    ExtractPoints expected;
    // A whole number of tails, so no open tail adds to the segment count.
    const int awards = int((Holder::kMergeAbove + 2) * Holder::kTailEntries);
    for (int n = 1; n <= awards; ++n) {
        holder.Add(Key(n), ExtractData(1));
        expected.data_extract.emplace(Key(n), ExtractData(1));
    }
    EXPECT_EQ(holder.Segments().size(), Holder::kMergeAbove + 2);
    ExpectSegmentsHold(holder, expected); // the read merges the sealed segments
    EXPECT_EQ(holder.Segments().size(), 1u);
    // Key 0 was not used by the loop, so this lands as a new entry beside the merged segment.
    holder.Add("level_0", ExtractData(2));
    expected.data_extract.emplace("level_0", ExtractData(2));
    ExpectSegmentsHold(holder, expected);

    ExtractPoints other;
    other.data_extract.emplace("offerwall_7", ExtractData(12, "Campanha"));
    // The old keys must leave the index too, or Holds would still report them and later awards
    // under them would look repeated.
    holder.SetEncryptObject(other);
    EXPECT_FALSE(holder.Holds(Key(1)));
    EXPECT_TRUE(holder.Holds("offerwall_7"));
    ExpectSegmentsHold(holder, other);
}
