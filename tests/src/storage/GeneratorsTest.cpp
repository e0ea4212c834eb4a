/*
 * Checks the generators of random keys and hashes and the numbering of the country codes. Key
 * tests first replace the random source with chosen bytes to pin down the mapping from numbers to
 * characters, then look at the spread of generated keys. Since the alphabet holds two letters
 * outside ASCII, keys are measured in characters and not in bytes.
 */
#include "engine/WallClock.h"
#include "src/storage/CountryManager.h"
#include "src/storage/HashUtilitys.h"
#include "src/storage/KeyGenerator.h"
#include "tests/support/EngineTest.h"

#include <set>

using UniqueKey::KeyGenerator;
using UniqueKey::TypeGenerator;
using Countries = CountrySystem::CountryManager::Countries;

class GeneratorsTest : public mirel::test::EngineTest {};

namespace {

// Splits a UTF-8 key into its characters.
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // A lead byte of the form 110xxxxx starts a two-byte character, and anything else counts
        // as one byte. That is enough here, because Ç and ç are the only letters of the alphabet
        // outside ASCII; longer sequences would be split wrongly.
        size_t n = (static_cast<uint8_t>(s[i]) & 0xe0) == 0xc0 ? 2 : 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Writes the lowest byte first whatever the machine's own order: 10 becomes the bytes 10, 0, 0, 0.
std::vector<uint8_t> LittleEndian(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    return out;
}

} // namespace

TEST_F(GeneratorsTest, AlphabetsHaveTheirFixedCharacters) {
    EXPECT_EQ(KeyGenerator::GetTypeChars(TypeGenerator::Numeric).size(), 10u);
    auto alpha = KeyGenerator::GetTypeChars(TypeGenerator::AlphaNumeric);
    ASSERT_EQ(alpha.size(), 64u);
    std::string joined;
    for (auto& c : alpha)
        joined += c;
    EXPECT_EQ(joined, "1234567890QqWwEeRrTtYyUuIiOoPpAaSsDdFfGgHhJjKkLlÇçZzXxCcVvBbNnMm");
    // A set drops repeats, so 64 entries mean that no character appears twice and gets a double
    // chance.
    EXPECT_EQ(std::set<std::string>(alpha.begin(), alpha.end()).size(), 64u);
    EXPECT_TRUE(KeyGenerator::GetTypeChars(static_cast<TypeGenerator>(7)).empty());
    // An unknown type has an empty alphabet, so asking for a key raises an error.
    EXPECT_THROW(KeyGenerator::GetUniqueKey(4, static_cast<TypeGenerator>(7)), std::invalid_argument);
}

TEST_F(GeneratorsTest, EachCharacterComesFromFourLittleEndianBytes) {
    KeyGenerator::SetRandomSource([](size_t n) {
        EXPECT_EQ(n, 16u);
        // 0, 9, 10 and 2^32 - 1 (which is 5 mod 10: the top of the range leans to low digits).
        return LittleEndian({0, 9, 10, 0xffffffffu});
    });
    // The remainder by 10 is an index into an alphabet that starts with 1 and ends with 0: 0 gives
    // 1, 9 gives 0, 10 wraps to 1, and the remainder 5 gives 6.
    EXPECT_EQ(KeyGenerator::GetUniqueKey(4, TypeGenerator::Numeric), "1016");
    // With 64 characters, 48 and 49 are Ç and ç. The third value is 319 = 4 * 64 + 63, so it gives
    // the last letter m, as does the highest value.
    KeyGenerator::SetRandomSource([](size_t) { return LittleEndian({48, 49, 0x100u + 63, 0xffffffffu}); });
    EXPECT_EQ(KeyGenerator::GetUniqueKey(4, TypeGenerator::AlphaNumeric), "Ççmm");
    // This variant uses one byte for each character: 74 mod 10 is 4, which is the digit 5. As 256
    // is not a multiple of 10, the first six digits come up slightly more often.
    KeyGenerator::SetRandomSource([](size_t n) { return std::vector<uint8_t>(n, 74); });
    EXPECT_EQ(KeyGenerator::GetUniqueKeyOriginal_BIASED(3, TypeGenerator::Numeric), "555");
}

TEST_F(GeneratorsTest, RealKeysUseOnlyTheAlphabetAndSpreadOverIt) {
    auto numeric = KeyGenerator::GetUniqueKey(10, TypeGenerator::Numeric);
    ASSERT_EQ(numeric.size(), 10u);
    EXPECT_TRUE(std::all_of(numeric.begin(), numeric.end(), [](char c) { return c >= '0' && c <= '9'; }));

    auto alpha = KeyGenerator::GetTypeChars(TypeGenerator::AlphaNumeric);
    std::set<std::string> allowed(alpha.begin(), alpha.end()), seen;
    for (int i = 0; i < 40; ++i) {
        auto key = Characters(KeyGenerator::GetUniqueKey(27, TypeGenerator::AlphaNumeric));
        ASSERT_EQ(key.size(), 27u);
        for (auto& c : key) {
            EXPECT_TRUE(allowed.count(c)) << c;
            seen.insert(c);
        }
    }
    // 1080 draws over 64 characters: missing any one has a chance of about 1e-7.
    EXPECT_EQ(seen.size(), 64u);
}

TEST_F(GeneratorsTest, HashesDifferWithinOneSecond) {
    // The wall clock is fixed in tests, so every call sees the same date-time text.
    std::set<std::string> hashes;
    for (int i = 0; i < 500; ++i) {
        auto h = Kovalto::HashUtilitys::GenerateHash();
        ASSERT_EQ(h.size(), 32u);
        EXPECT_TRUE(std::all_of(h.begin(), h.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) &&
                   !std::isupper(static_cast<unsigned char>(c));
        }));
        hashes.insert(h);
    }
    // With the same time text in every call, distinct hashes show that something besides the clock
    // goes into them.
    EXPECT_EQ(hashes.size(), 500u);
}

TEST_F(GeneratorsTest, CountriesAreNumberedInTheirFixedOrder) {
    using Names = Kovalto::Core::Extensions::EnumNames<Countries>;
    ASSERT_EQ(Names::members.size(), 249u);
    EXPECT_EQ(static_cast<int>(Countries::AF), 1);
    EXPECT_EQ(static_cast<int>(Countries::BR), 32);
    EXPECT_EQ(static_cast<int>(Countries::US), 236);
    EXPECT_EQ(static_cast<int>(Countries::ZW), 249);
    std::set<std::string_view> names;
    for (size_t i = 0; i < Names::members.size(); ++i) {
        // Values start at 1 and positions at 0, so BR with value 32 sits at position 31. Inserting
        // a country in the middle would shift all later numbers.
        EXPECT_EQ(static_cast<int>(Names::members[i].value), static_cast<int>(i) + 1);
        EXPECT_EQ(Names::members[i].name.size(), 2u);
        names.insert(Names::members[i].name);
    }
    EXPECT_EQ(names.size(), 249u);
    EXPECT_EQ(Names::members[31].name, "BR");
    EXPECT_EQ(Names::members[235].name, "US");
    EXPECT_EQ(CountrySystem::CountryManager::currentCountryCode(), Countries::BR);
}
