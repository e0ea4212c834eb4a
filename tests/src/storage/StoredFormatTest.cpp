// Reads what the app stores with a second, separately written implementation of both ciphers:
// OpenSSL EVP for DES, PBKDF2 and Base64, and a plain byte-by-byte Rijndael written from its
// definition (no tables), with the build's keys.
#include "engine/PlayerPrefs.h"
#include "src/storage/MirelData.h"
#include "tests/support/EngineTest.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

// Multiplies in the field GF(2^8): adds a for each set bit of b and doubles a at each step,
// folding a carried-out bit back in with 0x1b. For 0x80 times 2, the first pass turns a into 0x1b
// and the second adds it, giving 0x1b.
uint8_t GfMul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (b & 1) r ^= a;
        bool high = a & 0x80;
        a = static_cast<uint8_t>(a << 1);
        if (high) a ^= 0x1b;
        b >>= 1;
    }
    return r;
}

// Finds the inverse by trying each y; zero has none and stays 0. The inverse is then XORed with
// its four left rotations and 0x63. For x = 1 that is 0x1f ^ 0x63 = 0x7c.
uint8_t SBox(uint8_t x) {
    uint8_t inv = 0;
    for (int y = 1; y < 256 && x; ++y)
        if (GfMul(x, static_cast<uint8_t>(y)) == 1) inv = static_cast<uint8_t>(y);
    uint8_t s = inv;
    for (int i = 1; i <= 4; ++i)
        s ^= static_cast<uint8_t>((inv << i) | (inv >> (8 - i)));
    return s ^ 0x63;
}

// The S-box is a permutation, so the search finds an x for every y and the last return is not
// reached.
uint8_t InvSBox(uint8_t y) {
    for (int x = 0; x < 256; ++x)
        if (SBox(static_cast<uint8_t>(x)) == y) return static_cast<uint8_t>(x);
    return 0;
}

// Rijndael with Nb = Nk = 8: state[r][c] = block[r + 4c].
struct NaiveRijndael256 {
    uint8_t sbox[256], inv[256];
    // Eight columns for each of 15 round keys: one before the first round and one after each of
    // the 14 rounds.
    uint8_t w[120][4];

    // Expands the key into all round keys. It must hold at least 32 bytes, because the first eight
    // words copy it directly.
    explicit NaiveRijndael256(const Bytes& key) {
        for (int x = 0; x < 256; ++x)
            sbox[x] = SBox(static_cast<uint8_t>(x));
        for (int x = 0; x < 256; ++x)
            inv[x] = InvSBox(static_cast<uint8_t>(x));
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 4; ++k)
                w[i][k] = key[4 * i + k];
        uint8_t rcon = 1;
        for (int i = 8; i < 120; ++i) {
            uint8_t t[4] = {w[i - 1][0], w[i - 1][1], w[i - 1][2], w[i - 1][3]};
            if (i % 8 == 0) {
                uint8_t r[4] = {sbox[t[1]], sbox[t[2]], sbox[t[3]], sbox[t[0]]};
                r[0] ^= rcon;
                // Doubled in the field and not as an integer: this key schedule needs 14
                // constants, and the ninth, at i = 72, passes 0x80 and becomes 0x1b.
                rcon = GfMul(rcon, 2);
                std::copy(r, r + 4, t);
            } else if (i % 8 == 4) {
                for (auto& b : t)
                    b = sbox[b];
            }
            for (int k = 0; k < 4; ++k)
                w[i][k] = w[i - 8][k] ^ t[k];
        }
    }

    void AddRoundKey(uint8_t s[4][8], int round) const {
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 4; ++r)
                s[r][c] ^= w[round * 8 + c][r];
    }

    void DecryptBlock(const uint8_t* in, uint8_t* out) const {
        // Row offsets for a state of eight columns; the four-column state of AES uses 0, 1, 2, 3.
        static const int shift[4] = {0, 1, 3, 4};
        uint8_t s[4][8];
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 4; ++r)
                s[r][c] = in[r + 4 * c];
        AddRoundKey(s, 14);
        // Undoes the rounds from last to first, starting from the key of round 14 added above. The
        // pass for round 0 stops before the column step, since encryption begins by adding key 0
        // alone.
        for (int round = 13; round >= 0; --round) {
            uint8_t t[4][8];
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 8; ++c)
                    t[r][(c + shift[r]) % 8] = s[r][c]; // inverse ShiftRows
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 8; ++c)
                    s[r][c] = inv[t[r][c]];
            AddRoundKey(s, round);
            if (round == 0) break;
            for (int c = 0; c < 8; ++c) { // inverse MixColumns
                // A copy of the column, because all four results need the old values while s is
                // being overwritten.
                uint8_t a[4] = {s[0][c], s[1][c], s[2][c], s[3][c]};
                for (int r = 0; r < 4; ++r)
                    s[r][c] = GfMul(a[r], 14) ^ GfMul(a[(r + 1) % 4], 11) ^ GfMul(a[(r + 2) % 4], 13) ^
                              GfMul(a[(r + 3) % 4], 9);
            }
        }
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 4; ++r)
                out[r + 4 * c] = s[r][c];
    }
};

Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string Base64(const Bytes& b) {
    // EVP_EncodeBlock also writes a terminating zero, hence the extra byte; the resize then cuts
    // it off. 96 bytes need a buffer of 129 and leave 128 characters.
    std::string out(4 * ((b.size() + 2) / 3) + 1, '\0');
    out.resize(static_cast<size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), b.data(), static_cast<int>(b.size()))));
    return out;
}

Bytes Unbase64(const std::string& text) {
    Bytes out(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    EXPECT_GE(n, 0);
    // EVP_DecodeBlock counts padding as decoded bytes. "QQ==" reports 3, and taking off 2 leaves
    // the single real byte.
    size_t pad = text.size() >= 2 && text[text.size() - 2] == '=' ? 2
                 : !text.empty() && text.back() == '='            ? 1
                                                                  : 0;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

// Expects ASCII names, because it does not replace other characters with "?" as Crypt does.
std::string DesName(const std::string& name) {
    // OpenSSL 3 keeps single DES in the legacy provider. Loading a provider explicitly turns off
    // the automatic loading of the default one, so that is loaded too. The statics make both load
    // once.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");
    EXPECT_TRUE(legacy && deflt);
    const Bytes key = FromHex(MIREL_PREFS_NAME_KEY);
    EVP_CIPHER* des = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // The same eight bytes serve as key and IV, which is why a name gives the same text every
    // time.
    EVP_EncryptInit_ex2(ctx, des, key.data(), key.data(), nullptr);
    // Padding adds one to eight bytes, so eight extra are enough. The 23 characters of
    // "MirelPoints_IntEncrypty" become 24 bytes.
    Bytes out(name.size() + 8);
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(name.data()),
                      static_cast<int>(name.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
    out.resize(static_cast<size_t>(n + m));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(des);
    return Base64(out);
}

// The 1000 iterations and 32-byte length have to match the writer, or every value deciphers to
// noise.
Bytes DeriveKey(const Bytes& salt) {
    const std::string pass = MIREL_PREFS_PASSPHRASE;
    Bytes key(32);
    PKCS5_PBKDF2_HMAC_SHA1(pass.data(), static_cast<int>(pass.size()), salt.data(),
                           static_cast<int>(salt.size()), 1000, 32, key.data());
    return key;
}

std::string DecryptValue(const std::string& stored) {
    Bytes all = Unbase64(stored);
    EXPECT_GE(all.size(), 96u);
    // Salt, IV and one block are the least a value can hold; returning here keeps the slices below
    // in range.
    if (all.size() < 96) return "";
    Bytes salt(all.begin(), all.begin() + 32), iv(all.begin() + 32, all.begin() + 64),
        cipher(all.begin() + 64, all.end());
    NaiveRijndael256 rijndael(DeriveKey(salt));
    Bytes plain(cipher.size());
    for (size_t off = 0; off < cipher.size(); off += 32) {
        rijndael.DecryptBlock(cipher.data() + off, plain.data() + off);
        // In CBC mode each deciphered block is XORed with the cipher block before it, and the
        // first one with the IV.
        const uint8_t* prev = off == 0 ? iv.data() : cipher.data() + off - 32;
        for (int k = 0; k < 32; ++k)
            plain[off + k] ^= prev[k];
    }
    // The last byte gives the padding length and each padding byte repeats it: "1234" is followed
    // by 28 bytes of value 28.
    const uint8_t pad = plain.back();
    EXPECT_TRUE(pad >= 1 && pad <= 32);
    for (size_t k = 0; k < pad; ++k)
        EXPECT_EQ(plain[plain.size() - 1 - k], pad);
    return std::string(plain.begin(), plain.end() - pad);
}

} // namespace

class StoredFormatTest : public mirel::test::EngineTest {};

TEST_F(StoredFormatTest, TheBuildKeysFitTheirRules) {
    const std::string name = MIREL_PREFS_NAME_KEY;
    const std::string pass = MIREL_PREFS_PASSPHRASE;
    // Sixteen hex digits give the eight bytes DES takes as its key.
    EXPECT_EQ(name.size(), 16u);
    EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                            [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }));
    EXPECT_EQ(pass.size(), 132u);
    EXPECT_TRUE(std::all_of(pass.begin(), pass.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }));
}

TEST_F(StoredFormatTest, ASecondImplementationReadsTheSavedBalance) {
    const auto file = TempDir() + "/prefs.json";
    engine::PlayerPrefs::Open(file);
    Kovalto::Data::MirelData::MirelPoints(1234); // saves at once
    // The file is read right below, so the test stops here if the write did not succeed.
    ASSERT_TRUE(engine::PlayerPrefs::Flush());

    std::ifstream in(file);
    const auto prefs = nlohmann::json::parse(in);
    const auto name = DesName("MirelPoints_IntEncrypty");
    ASSERT_TRUE(prefs.contains(name)) << prefs.dump();
    EXPECT_EQ(prefs[name]["type"], "string");
    EXPECT_EQ(DecryptValue(prefs[name]["value"].get<std::string>()), "1234");
    // Setting the balance must not leave any other entry, such as one under the readable name.
    EXPECT_EQ(prefs.size(), 1u);
}
