/*
 * Checks the typed preference helpers against the raw store beneath them. Encrypted entries are
 * found by recomputing their ciphered name, which is the same each time, while their values differ
 * from write to write and so are compared only after deciphering. Many tests plant text directly
 * in the store and then read it through a helper. The exception type tells where a read failed:
 * CryptoError for text that cannot be deciphered, PreferenceFormatError for readable text that
 * does not parse as the wanted type.
 */
#include "src/storage/PlayerPrefsExtensions.h"
#include "engine/PlayerPrefs.h"
#include "engine/Routine.h"
#include "engine/crypto/Crypto.h"
#include "src/storage/CountryManager.h"
#include "src/storage/Crypt.h"
#include "src/storage/ValueCipher.h"
#include "tests/src/storage/StorageTestRecords.h"
#include "tests/support/EngineTest.h"

#include <climits>

using namespace Kovalto::Core::Extensions;
using engine::PlayerPrefs;
using engine::crypto::CryptoError;
using Kovalto::Core::Encrypt::Crypt;
using Kovalto::Core::Encrypt::ValueCipher;
using Countries = CountrySystem::CountryManager::Countries;
using storage_test::FormRecord;

class PlayerPrefsExtensionsTest : public mirel::test::EngineTest {};

TEST_F(PlayerPrefsExtensionsTest, EmptyOrAbsentEncryptedEntriesReadTheDefaultWithoutDeciphering) {
    EXPECT_EQ(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0), 0);
    EXPECT_EQ(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 7), 7);
    EXPECT_EQ(PlayerPrefsExtensions::GetStringEncrypty("k", ""), "");
    // Reading a default must not store it: after three reads the store still has no entry.
    EXPECT_EQ(PlayerPrefs::Count(), 0u);
    // An empty stored value would fail the cipher ("" is too short to hold salt and IV): it is
    // never handed to it.
    EXPECT_THROW(ValueCipher::Decrypt("", PlayerPrefsExtensions::crypyKey), CryptoError);
    // The int helper appends "_IntEncrypty" before the name is ciphered, while the string helper
    // below ciphers the bare name. Planting an entry by hand has to follow the same rule or the
    // helper looks elsewhere.
    PlayerPrefs::SetString(Crypt::Encrypt("MirelPoints_IntEncrypty"), "");
    EXPECT_EQ(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0), 0);
    PlayerPrefs::SetString(Crypt::Encrypt("k"), "");
    // An entry that exists but is empty wins over the fallback, so "ignored" does not come back.
    EXPECT_EQ(PlayerPrefsExtensions::GetStringEncrypty("k", "ignored"), "");
}

// The fallback takes the place of the stored text before deciphering. "x" therefore reaches the
// cipher and raises, whereas the "" of the test above skips it. A record passed as fallback raises
// too; the overload without one reports an absent entry as an empty optional.
TEST_F(PlayerPrefsExtensionsTest, NonEmptyFallbackOfAnAbsentEntryIsDecipheredAndFails) {
    EXPECT_THROW(PlayerPrefsExtensions::GetStringEncrypty("absent", "x"), CryptoError);
    EXPECT_THROW(PlayerPrefsExtensions::GetObjectEncrypty<FormRecord>("absent", FormRecord{}), CryptoError);
    EXPECT_FALSE(PlayerPrefsExtensions::GetObjectEncrypty<FormRecord>("absent").has_value());
}

TEST_F(PlayerPrefsExtensionsTest, EncryptedValuesRoundTripUnderCipheredNames) {
    // Mixes one-, two- and four-byte UTF-8 characters, so a conversion that handles only ASCII
    // would show.
    const std::string text = "Olá, pássaro ç 😀";
    PlayerPrefsExtensions::SetStringEncrypty("greeting", text);
    EXPECT_EQ(PlayerPrefsExtensions::GetStringEncrypty("greeting", ""), text);
    for (int v : {0, 1, -1, 1234567, INT_MAX, INT_MIN}) {
        PlayerPrefsExtensions::SetIntEncrypty("MirelPoints", v);
        EXPECT_EQ(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0), v);
        // Shows that the plaintext is the number's decimal text. It also covers v = 0, where the
        // read above could not tell a stored 0 from the default 0.
        EXPECT_EQ(ValueCipher::Decrypt(PlayerPrefs::GetString(Crypt::Encrypt("MirelPoints_IntEncrypty")),
                                       PlayerPrefsExtensions::crypyKey),
                  std::to_string(v));
    }
    // Covers the largest and lowest finite floats, the smallest normal one and, with 1e-45f, the
    // smallest subnormal. The comparison is exact, so the stored text must carry enough digits to
    // restore the same float. The fallback 9.0f is not in the list, so a read that fell back would
    // fail.
    for (float v : {0.0f, -2.5f, 0.1f, 3.4028235e38f, -3.4028235e38f, 1.17549435e-38f, 1e-45f}) {
        PlayerPrefsExtensions::SetFloatEncrypty("ratio", v);
        EXPECT_EQ(PlayerPrefsExtensions::GetFloatEncrypty("ratio", 9.0f), v);
    }
    // Written in the device's number format (pt-BR here).
    PlayerPrefsExtensions::SetFloatEncrypty("ratio", -2.5f);
    EXPECT_EQ(ValueCipher::Decrypt(PlayerPrefs::GetString(Crypt::Encrypt("ratio_FloatEncrypty")),
                                   PlayerPrefsExtensions::crypyKey),
              "-2,5");
    EXPECT_TRUE(PlayerPrefs::HasKey(Crypt::Encrypt("greeting")));
    EXPECT_TRUE(PlayerPrefs::HasKey(Crypt::Encrypt("ratio_FloatEncrypty")));
    EXPECT_FALSE(PlayerPrefs::HasKey("greeting"));
    // One entry each for greeting, MirelPoints and ratio: repeated writes land on the same
    // ciphered name and replace the old value instead of adding entries.
    EXPECT_EQ(PlayerPrefs::Count(), 3u);
}

TEST_F(PlayerPrefsExtensionsTest, TwoEncryptionsOfOneValueDifferAndBothDecrypt) {
    PlayerPrefsExtensions::SetIntEncrypty("MirelPoints", 42);
    const auto first = PlayerPrefs::GetString(Crypt::Encrypt("MirelPoints_IntEncrypty"));
    PlayerPrefsExtensions::SetIntEncrypty("MirelPoints", 42);
    const auto second = PlayerPrefs::GetString(Crypt::Encrypt("MirelPoints_IntEncrypty"));
    EXPECT_NE(first, second);
    // Different salts and IVs: the first 64 bytes differ, not just the Base64 text.
    auto a = engine::crypto::Base64Decode(first).value();
    auto b = engine::crypto::Base64Decode(second).value();
    // 32 bytes of salt, 32 of IV and one 32-byte block, since "42" with its padding fits in one.
    // The test stops here on another size, because the ranges below reach up to byte 64.
    ASSERT_EQ(a.size(), 96u);
    // Bytes 0 to 31 are the salt, bytes 32 to 63 the IV; each must differ by itself.
    EXPECT_FALSE(std::equal(a.begin(), a.begin() + 32, b.begin()));
    EXPECT_FALSE(std::equal(a.begin() + 32, a.begin() + 64, b.begin() + 32));
    // Clears the cache so that the decryptions cannot lean on anything kept from the encryptions
    // above; they have to work from the stored text and the pass phrase.
    ValueCipher::ClearCache();
    EXPECT_EQ(ValueCipher::Decrypt(first, PlayerPrefsExtensions::crypyKey), "42");
    EXPECT_EQ(ValueCipher::Decrypt(second, PlayerPrefsExtensions::crypyKey), "42");
}

TEST_F(PlayerPrefsExtensionsTest, DamagedEncryptedValuesRaiseToTheReader) {
    // Computed once and reused, which works because ciphering a name gives the same text each
    // time.
    const auto name = Crypt::Encrypt("MirelPoints_IntEncrypty");
    PlayerPrefsExtensions::SetIntEncrypty("MirelPoints", 5);
    const auto good = PlayerPrefs::GetString(name);
    const auto written = ValueCipher::Encrypt("5", std::string(132, 'Z')); // another pass phrase
    std::string flipped = good;
    // The 96 stored bytes make 128 Base64 characters, so this is character 122. It holds bits of
    // bytes 91 and 92, past the 64 bytes of salt and IV. Both 'A' and 'B' belong to the Base64
    // alphabet, so the text still decodes and the failure comes from the cipher step.
    flipped[flipped.size() - 6] = flipped[flipped.size() - 6] == 'A' ? 'B' : 'A'; // last block damaged
    // Each entry fails for its own reason: text that is no Base64; "QUJD", which decodes to just
    // three bytes; 124 characters, which decode to 93 bytes and leave 29 after salt and IV, not a
    // whole block; a value under another pass phrase; and a damaged cipher block.
    for (const std::string& stored :
         {std::string("not base64!"), std::string("QUJD"), good.substr(0, 124), written, flipped}) {
        PlayerPrefs::SetString(name, stored);
        EXPECT_THROW(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0), CryptoError) << stored;
    }
    // Right key and padding, but the bytes are no UTF-8 text: what a changed pass phrase that
    // happens to leave valid padding looks like.
    {
        namespace c = engine::crypto;
        // Builds a value by hand in the layout the cipher reads, because SetStringEncrypty would
        // replace the invalid byte before encrypting.
        auto salt = c::RandomBytes(32), iv = c::RandomBytes(32);
        auto key = c::Pbkdf2HmacSha1(PlayerPrefsExtensions::crypyKey, salt, 1000, 32);
        // 0xff cannot occur anywhere in UTF-8, so decryption and padding succeed and the
        // conversion to text is what fails.
        auto body = c::Rijndael256CbcEncrypt(key, iv, std::vector<uint8_t>{'4', 0xff, '2'});
        // The order salt, IV, body matters: the reader derives the key from the first 32 bytes and
        // starts the block chain with the next 32.
        std::vector<uint8_t> packed = salt;
        packed.insert(packed.end(), iv.begin(), iv.end());
        packed.insert(packed.end(), body.begin(), body.end());
        PlayerPrefs::SetString(name, c::Base64Encode(packed));
        EXPECT_THROW(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0), CryptoError);
    }
    // Text that is not UTF-8 is written as U+FFFD, so it still reads back.
    PlayerPrefsExtensions::SetStringEncrypty("raw", "a\xff"
                                                    "b");
    // The single bad byte became the three bytes EF BF BD. The literals are split because "b" is a
    // hex digit and would otherwise be read as part of the escape before it.
    EXPECT_EQ(PlayerPrefsExtensions::GetStringEncrypty("raw", ""), "a\xEF\xBF\xBD"
                                                                   "b");
    // A value that decrypts but is no int.
    PlayerPrefsExtensions::SetStringEncrypty("MirelPoints_IntEncrypty", "12abc");
    // SetStringEncrypty adds no suffix, so passing the int entry's full name puts arbitrary text
    // where GetIntEncrypty looks. The leading "12" is not enough; the whole text must be a number.
    EXPECT_THROW(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0), PreferenceFormatError);
    PlayerPrefsExtensions::SetStringEncrypty("MirelPoints_IntEncrypty", "99999999999");
    // 99999999999 is above INT_MAX (2147483647) and raises instead of being clamped or wrapped.
    EXPECT_THROW(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0), PreferenceFormatError);
}

TEST_F(PlayerPrefsExtensionsTest, AnErrorEscapingARoutineIsLoggedAndNothingElseIsLost) {
    PlayerPrefs::SetInt("lives", 5);
    PlayerPrefs::SetString(Crypt::Encrypt("MirelPoints_IntEncrypty"), "garbage");
    bool after = false;
    // The flag comes in as a parameter because a coroutine copies its parameters into its own
    // frame, while a capture would stay in the lambda object and depend on its lifetime.
    auto reader = [](bool* after) -> engine::Routine {
        // Waits a frame first, so the error is raised when the routine is resumed and not on its
        // first run.
        co_await engine::NextFrame();
        PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0);
        *after = true;
    };
    engine::Routines::StaticHost().StartRoutine(reader(&after));
    Frames(2);
    EXPECT_FALSE(after);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("lives"), 5);
    // A failed read neither repairs nor removes the damaged entry.
    EXPECT_EQ(PlayerPrefs::GetString(Crypt::Encrypt("MirelPoints_IntEncrypty")), "garbage");
}

TEST_F(PlayerPrefsExtensionsTest, BoolsAreStoredAsPlainTrueOrFalse) {
    EXPECT_TRUE(PlayerPrefsExtensions::GetBool("IsMusic", true));
    PlayerPrefsExtensions::SetBool("IsMusic", false);
    EXPECT_FALSE(PlayerPrefsExtensions::GetBool("IsMusic", true));
    EXPECT_EQ(PlayerPrefs::GetString("IsMusic_Bool"), "False");
    PlayerPrefsExtensions::SetBool("IsMusic", true);
    EXPECT_EQ(PlayerPrefs::GetString("IsMusic_Bool"), "True");
    // Reading ignores case and surrounding spaces. The default is false, so a true result can only
    // come from the stored text.
    for (const char* text : {"true", "TRUE", " True "}) {
        PlayerPrefs::SetString("flag_Bool", text);
        EXPECT_TRUE(PlayerPrefsExtensions::GetBool("flag", false)) << text;
    }
    // Unlike the encrypted entries and the enums, a stored empty bool raises instead of giving the
    // default. Numbers and near matches such as "Truee" raise as well.
    for (const char* text : {"", "yes", "1", "Truee"}) {
        PlayerPrefs::SetString("flag_Bool", text);
        EXPECT_THROW(PlayerPrefsExtensions::GetBool("flag", false), PreferenceFormatError) << text;
    }
}

TEST_F(PlayerPrefsExtensionsTest, EnumsTravelByNameAndFallBack) {
    PlayerPrefsExtensions::SetEnum("CountryCode", Countries::US);
    EXPECT_EQ(PlayerPrefs::GetString("CountryCode_Enum"), "US");
    EXPECT_EQ(PlayerPrefsExtensions::GetEnum<Countries>("CountryCode"), Countries::US);
    EXPECT_EQ(PlayerPrefsExtensions::GetEnum("CountryCode", Countries::BR), Countries::US);

    // With a fallback, unreadable text gives the fallback; without one it raises, except that an
    // absent or empty entry gives the lowest member. "236" is the number of US and reads as US
    // both ways, while "250" belongs to no member and gives BR or raises. Names are
    // case-sensitive, so "us" is not US.
    struct Case {
        const char* stored; // nullptr: absent
        Countries withDefault;
        std::optional<Countries> without; // nothing: raises
    } cases[] = {
        {nullptr, Countries::BR, Countries::AF}, // lowest member
        {"", Countries::BR, Countries::AF},      {"ZW", Countries::ZW, Countries::ZW},
        {"236", Countries::US, Countries::US}, // a member's number is accepted
        {"XX", Countries::BR, std::nullopt},   // a name the enum no longer has
        {"us", Countries::BR, std::nullopt},     {"0", Countries::BR, std::nullopt},
        {"250", Countries::BR, std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.stored)
            PlayerPrefs::SetString("CountryCode_Enum", c.stored);
        else
            PlayerPrefs::DeleteKey("CountryCode_Enum");
        // A std::string must not be built from a null pointer, so the absent case gets a label of
        // its own.
        const std::string label = c.stored ? c.stored : "(absent)";
        EXPECT_EQ(PlayerPrefsExtensions::GetEnum("CountryCode", Countries::BR), c.withDefault) << label;
        if (c.without)
            EXPECT_EQ(PlayerPrefsExtensions::GetEnum<Countries>("CountryCode"), *c.without) << label;
        else
            EXPECT_THROW(PlayerPrefsExtensions::GetEnum<Countries>("CountryCode"), PreferenceFormatError)
                << label;
    }
}

TEST_F(PlayerPrefsExtensionsTest, RecordsAreStoredAsJsonUnderTheirFullTypeName) {
    EXPECT_FALSE(PlayerPrefsExtensions::GetObject<FormRecord>("UserPix").has_value());
    FormRecord fallback{"Padrão", "p@x.com", storage_test::Gender::Male, 1};
    EXPECT_EQ(PlayerPrefsExtensions::GetObject<FormRecord>("UserPix", fallback), fallback);

    FormRecord r{"Ana", "ana@example.com", storage_test::Gender::Male, 7};
    PlayerPrefsExtensions::SetObject("UserPix", r);
    // The key is the name, an underscore and the record's full type name. The members stand in
    // declaration order; a plain nlohmann::json object would sort them and put "attempts" first.
    EXPECT_EQ(PlayerPrefs::GetString("UserPix_Kovalto.PixUser"),
              R"({"name":"Ana","email":"ana@example.com","gender":1,"attempts":7})");
    EXPECT_EQ(PlayerPrefsExtensions::GetObject<FormRecord>("UserPix"), r);

    // Absent members keep the record's defaults.
    PlayerPrefs::SetString("UserPix_Kovalto.PixUser", R"({"name":"Bia"})");
    auto partial = PlayerPrefsExtensions::GetObject<FormRecord>("UserPix");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->name, "Bia");
    EXPECT_EQ(partial->attempts, 3);

    // Malformed JSON raises; it is not treated like an absent entry.
    PlayerPrefs::SetString("UserPix_Kovalto.PixUser", "{broken");
    EXPECT_THROW(PlayerPrefsExtensions::GetObject<FormRecord>("UserPix"), PreferenceFormatError);

    // 60.5 is exact in binary, so the float prints as 60.5 without stray digits.
    storage_test::Outer::Nested nested{3, 60.5f};
    PlayerPrefsExtensions::SetObjectEncrypty("MultiplierPointsData", nested);
    const auto cipheredName = Crypt::Encrypt(
        "MultiplierPointsData_Kovalto.MultiplierPointsPushNotificationEvent+MultiplierPointsData");
    // Checked first, so that a wrong key shows up here and not as a decryption failure below.
    ASSERT_TRUE(PlayerPrefs::HasKey(cipheredName));
    EXPECT_EQ(ValueCipher::Decrypt(PlayerPrefs::GetString(cipheredName), PlayerPrefsExtensions::crypyKey),
              R"({"multiplicationFactor":3,"timeDuration":60.5})");
    auto back = PlayerPrefsExtensions::GetObjectEncrypty<storage_test::Outer::Nested>("MultiplierPointsData");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->multiplicationFactor, 3);
    EXPECT_EQ(back->timeDuration, 60.5f);
}

TEST_F(PlayerPrefsExtensionsTest, NothingIsSavedUntilTheStoreIsSaved) {
    const auto file = TempDir() + "/prefs.json";
    PlayerPrefs::Open(file);
    PlayerPrefsExtensions::SetIntEncrypty("MirelPoints", 3);
    PlayerPrefsExtensions::SetBool("IsSound", false);
    // The setters change only the store in memory; the file does not exist before Save.
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(PlayerPrefs::Save());
    // Drops the values in memory, so what is read after reopening comes from the file. The
    // defaults 0 and true differ from the stored 3 and false, which rules out a silent fallback.
    PlayerPrefs::Reset();
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0), 3);
    EXPECT_FALSE(PlayerPrefsExtensions::GetBool("IsSound", true));
}

TEST(CryptTest, NamesAreStableAsciiDesInBase64) {
    EXPECT_EQ(Crypt::Encrypt("MirelPoints_IntEncrypty"), Crypt::Encrypt("MirelPoints_IntEncrypty"));
    EXPECT_NE(Crypt::Encrypt("MirelPoints"), Crypt::Encrypt("MirelPoints_IntEncrypty"));
    EXPECT_EQ(Crypt::Decrypt(Crypt::Encrypt("MirelPoints_IntEncrypty")), "MirelPoints_IntEncrypty");
    // One "?" per character outside ASCII, two-, three- and four-byte ones alike.
    EXPECT_EQ(Crypt::Encrypt("pé€😀"), Crypt::Encrypt("p???"));
    // The replacement loses information: the name comes back with "?" and not with its original
    // letters.
    EXPECT_EQ(Crypt::Decrypt(Crypt::Encrypt("ação")), "a??o");
    // Text that is no Base64 gives an empty optional, while valid Base64 of the wrong length
    // raises.
    EXPECT_EQ(Crypt::Decrypt("not base64"), std::nullopt);
    EXPECT_THROW(Crypt::Decrypt("QUJD"), CryptoError); // three bytes: not a DES block
    // Empty input still gains a full 8-byte padding block, which takes 12 Base64 characters.
    EXPECT_EQ(Crypt::Encrypt("").size(), 12u);         // one block of padding
}
