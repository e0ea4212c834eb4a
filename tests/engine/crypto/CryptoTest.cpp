/*
 * Holds the crypto helpers to fixed expected bytes, and to a second implementation where there is
 * one: table code against processor instructions, and PBKDF2 against OpenSSL. Ciphers are checked
 * in both directions, since a matching error in encryption and decryption would pass a round trip
 * alone. Bad sizes and bad padding must surface as CryptoError, while the hex and Base64 readers
 * return an empty optional.
 */
#include "engine/crypto/Crypto.h"
#include "engine/crypto/Rijndael256Ni.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <set>
#include <string>

using namespace engine::crypto;

namespace {

// A mistyped literal is reported as a test failure and yields no bytes, so the test goes on
// instead of reading an empty optional.
std::vector<uint8_t> Hex(std::string_view hex) {
    auto bytes = FromHex(hex);
    EXPECT_TRUE(bytes.has_value()) << hex;
    return bytes.value_or(std::vector<uint8_t>{});
}

// 32 bytes serve as a key or as a block, both 256 bits here. 0x80 sets the very first bit and 0x40
// the second.
std::vector<uint8_t> OneThenZeros(uint8_t first) {
    std::vector<uint8_t> v(32, 0);
    v[0] = first;
    return v;
}

// The cast wraps past 255, so Sequence(0, 256) holds each byte value exactly once.
std::vector<uint8_t> Sequence(uint8_t from, size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(from + i);
    return v;
}

} // namespace

TEST(Rijndael256Test, PublishedBlockVectors) {
    struct Case {
        std::vector<uint8_t> key, plain;
        const char* cipher;
    } cases[] = {
        {OneThenZeros(0x80), std::vector<uint8_t>(32, 0),
         "e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277"},
        {OneThenZeros(0x40), std::vector<uint8_t>(32, 0),
         "1f00b4dd622c0b2951f25970b0ed47a65f513112daca242b5292ca314917bf94"},
        {std::vector<uint8_t>(32, 0), OneThenZeros(0x80),
         "159a08e46e616e6e9978502010daff922eb362e77dcaaf02eaeb7354eb8b8dba"},
        {Hex("2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe"),
         Hex("3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8"),
         "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    };
    for (const auto& c : cases) {
        Rijndael256 cipher(c.key);
        uint8_t out[32];
        uint8_t back[32];
        cipher.EncryptBlock(c.plain.data(), out);
        EXPECT_EQ(ToHex(out), c.cipher);
        // Decryption starts from the bytes just produced, so it is checked against the same key
        // schedule as encryption.
        cipher.DecryptBlock(out, back);
        EXPECT_EQ(ToHex(back), ToHex(c.plain));
    }
}

TEST(Rijndael256Test, ThousandEncryptionsInARowAndBack) {
    Rijndael256 cipher(OneThenZeros(0x80));
    std::vector<uint8_t> block(32, 0);
    // Source and target are the same buffer, so the block functions must cope with working in
    // place. Each result feeds the next call, which carries a single wrong bit through to the
    // final comparison.
    for (int i = 0; i < 1000; ++i)
        cipher.EncryptBlock(block.data(), block.data());
    EXPECT_EQ(ToHex(block), "16990d2f01f21a61678538bd10f1f231a1dcb8d4e73cddf6a33b5b5fa2368e14");
    for (int i = 0; i < 1000; ++i)
        cipher.DecryptBlock(block.data(), block.data());
    EXPECT_EQ(block, std::vector<uint8_t>(32, 0));
}

TEST(Rijndael256Test, CbcWithPkcs7) {
    auto key = Sequence(0x00, 32);
    auto iv = Sequence(0x20, 32);
    // "hello" has 5 bytes and gets 27 bytes of padding, which fills one 32-byte block.
    auto cipher = Rijndael256CbcEncrypt(key, iv, AsBytes("hello"));
    EXPECT_EQ(ToHex(cipher), "777f4f3760c910da9aacdfc11d590b19386a00811ac3640285a3f7e39901d236");
    EXPECT_EQ(ToString(Rijndael256CbcDecrypt(key, iv, cipher)), "hello");

    // A whole block of plain text gets a whole block of padding.
    auto full = Sequence(0x41, 32);
    auto twoBlocks = Rijndael256CbcEncrypt(key, iv, full);
    ASSERT_EQ(twoBlocks.size(), 64u);
    // In CBC a decrypted block is still mixed with the cipher block before it. XOR with the first
    // block therefore uncovers the padding: 32 bytes that each hold 32, or 0x20.
    Rijndael256 raw(key);
    uint8_t last[32];
    raw.DecryptBlock(twoBlocks.data() + 32, last);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(last[i] ^ twoBlocks[i], 0x20);
    EXPECT_EQ(Rijndael256CbcDecrypt(key, iv, twoBlocks), full);
    // Empty text becomes one block of pure padding and must come back as empty, not as an error.
    EXPECT_TRUE(Rijndael256CbcDecrypt(key, iv, Rijndael256CbcEncrypt(key, iv, {})).empty());
}

TEST(Rijndael256Test, ProcessorInstructionsAndTablesGiveTheSameBytes) {
    if (!engine::crypto::detail::HasAesInstructions()) GTEST_SKIP() << "no AES instructions here";
    auto key = RandomBytes(32);
    auto iv = RandomBytes(32);
    // The lengths sit around the block edge: 31 leaves room for one byte of padding, 32 adds a
    // whole block and 33 spills into a second one. 65536 covers a run of many blocks.
    for (size_t length : {0u, 5u, 31u, 32u, 33u, 1000u, 65536u}) {
        auto plain = RandomBytes(length);
        // The setting stays in force for later calls, so it is switched before each one that
        // depends on it. The loop ends with the instructions allowed again, and EXPECT rather than
        // ASSERT lets a mismatch reach that last line.
        engine::crypto::detail::AllowAesInstructions(false);
        auto byTables = Rijndael256CbcEncrypt(key, iv, plain);
        engine::crypto::detail::AllowAesInstructions(true);
        auto byInstructions = Rijndael256CbcEncrypt(key, iv, plain);
        EXPECT_EQ(byInstructions, byTables) << length;
        // Each way decrypts what the other one encrypted, so the two must agree in both
        // directions.
        EXPECT_EQ(Rijndael256CbcDecrypt(key, iv, byTables), plain) << length;
        engine::crypto::detail::AllowAesInstructions(false);
        EXPECT_EQ(Rijndael256CbcDecrypt(key, iv, byInstructions), plain) << length;
        engine::crypto::detail::AllowAesInstructions(true);
    }
}

TEST(Rijndael256Test, RejectsBadSizesAndPadding) {
    auto key = Sequence(0x00, 32);
    auto iv = Sequence(0x20, 32);
    // AES would take a 16-byte key and initialisation vector; here both must have 32 bytes.
    EXPECT_THROW(Rijndael256(Sequence(0, 16)), CryptoError);
    EXPECT_THROW(Rijndael256CbcEncrypt(key, Sequence(0, 16), AsBytes("x")), CryptoError);
    EXPECT_THROW(Rijndael256CbcDecrypt(key, iv, Sequence(0, 31)), CryptoError);
    // Even empty text encrypts to one block, so cipher text without any bytes is malformed.
    EXPECT_THROW(Rijndael256CbcDecrypt(key, iv, {}), CryptoError);
    auto cipher = Rijndael256CbcEncrypt(key, iv, AsBytes("hello"));
    auto otherKey = key;
    // The flipped bit keeps this key different from the real one even at b = 1, where otherKey[1]
    // equals the original byte. Padding passes by chance about once in 256 tries, so 45 failures
    // out of 50 leave ample room, and the fixed keys give the same count on each run.
    otherKey[0] ^= 1;
    int failures = 0;
    // A wrong key gives random-looking padding; almost always invalid.
    for (uint8_t b = 0; b < 50; ++b) {
        otherKey[1] = b;
        try {
            Rijndael256CbcDecrypt(otherKey, iv, cipher);
        } catch (const CryptoError&) {
            ++failures;
        }
    }
    EXPECT_GE(failures, 45);
}

TEST(Pbkdf2Test, HmacSha1Vectors) {
    // SHA-1 yields 20 bytes at a time, so the cases of 25 and 32 bytes need a second output block
    // that is cut short. The last password is UTF-8 text and must be used byte by byte.
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        size_t length;
        const char* out;
    } cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {"password", "saltsalt", 1000, 32,
         "e9febff54bfce668fde301acc85563cc9dc71ef6f8d7aaef067365be0e5e6522"},
        {"p\xc3\xa4ssw\xc3\xb6rd", "saltsalt", 1000, 32,
         "d3fe89d9532ff9238b20045dd3ff7c5b4d094054b1e7d0014bbdd362255738c7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToHex(Pbkdf2HmacSha1(c.password, AsBytes(c.salt), c.iterations, c.length)), c.out)
            << c.password;
    }
}

TEST(Pbkdf2Test, MatchesOpenSslForLongPasswordsAndSalts) {
    // Passwords longer than a SHA-1 block are hashed first; salts that spill over a block boundary.
    for (size_t passwordLength : {0u, 63u, 64u, 65u, 132u}) {
        // The salt shares its hash block with a 4-byte counter, a marker byte and an 8-byte
        // length. 51 + 4 + 1 + 8 = 64 just fits, while 52 needs another block.
        for (size_t saltLength : {0u, 32u, 51u, 52u, 55u, 56u, 64u, 100u}) {
            std::string password(passwordLength, 'k');
            auto salt = Sequence(7, saltLength);
            // 45 bytes take three SHA-1 outputs, with 5 bytes used from the last.
            std::vector<uint8_t> expected(45);
            PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                              static_cast<int>(salt.size()), 3, EVP_sha1(), 45, expected.data());
            EXPECT_EQ(ToHex(Pbkdf2HmacSha1(password, salt, 3, 45)), ToHex(expected))
                << passwordLength << " " << saltLength;
        }
    }
    EXPECT_THROW(Pbkdf2HmacSha1("p", AsBytes("s"), 0, 20), CryptoError);
}

// 64 bytes are two SHA-256 outputs, so the step from one output block to the next is covered as
// well.
TEST(Pbkdf2Test, HmacSha256Vector) {
    // RFC 7914's PBKDF2-HMAC-SHA256 vector.
    EXPECT_EQ(ToHex(Pbkdf2HmacSha256("passwd", AsBytes("salt"), 1, 64)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST(DesTest, CbcWithPkcs7Vectors) {
    // DES works on 8-byte blocks: the 24-byte text grows to 32 bytes, "hello" to 8 and the 13-byte
    // greeting to 16.
    auto key = Hex("0123456789abcdef");
    auto iv = Hex("1234567890abcdef");
    struct Case {
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"Now is the time for all ", "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f662c16a27e4fcf277"},
        {"hello", "3f26e943b45245c3"},
        {"Hello, World!", "05cea63b09e79f7e187c09e25f885a88"},
    };
    for (const auto& c : cases) {
        auto cipher = DesCbcEncrypt(key, iv, AsBytes(c.plain));
        EXPECT_EQ(ToHex(cipher), c.cipher);
        EXPECT_EQ(ToString(DesCbcDecrypt(key, iv, cipher)), c.plain);
    }
    // Seven bytes are not a whole block, and a two-byte key is too short.
    EXPECT_THROW(DesCbcDecrypt(key, iv, Hex("3f26e943b45245")), CryptoError);
    EXPECT_THROW(DesCbcEncrypt(Hex("0123"), iv, AsBytes("x")), CryptoError);
}

TEST(DigestTest, ShaAndHex) {
    EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ToHex(Sha1(AsBytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Digits of either case are read; an odd number of digits or a character outside the hex range
    // is refused.
    EXPECT_EQ(FromHex("0aFf"), (std::vector<uint8_t>{0x0a, 0xff}));
    EXPECT_FALSE(FromHex("abc").has_value());
    EXPECT_FALSE(FromHex("zz").has_value());
}

TEST(Base64Test, RoundTripsAndRejectsMalformedText) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(std::string_view(c.plain)), c.encoded);
        auto decoded = Base64Decode(c.encoded);
        ASSERT_TRUE(decoded.has_value()) << c.encoded;
        EXPECT_EQ(ToString(*decoded), c.plain);
    }
    // 256 bytes are 85 groups of three and one byte over, so the text also ends in padding.
    auto all = Sequence(0, 256);
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
    // The reader is strict: padding must be complete and stand at the end, line breaks and spaces
    // are not skipped, and two encoded texts may not be joined.
    for (const char* bad : {"x", "Zg=", "Zg=a", "Z===", "====", "Zm9v\n", "Zm 9", "Zm9*", "=Zm9", "Zg==Zg=="})
        EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

TEST(RandomTest, GivesFreshBytesOfTheAskedLength) {
    EXPECT_TRUE(RandomBytes(0).empty());
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < 20; ++i) {
        auto bytes = RandomBytes(32);
        ASSERT_EQ(bytes.size(), 32u);
        seen.insert(bytes);
    }
    // The set drops duplicates, so 20 entries mean that no two draws were equal.
    EXPECT_EQ(seen.size(), 20u);
}
