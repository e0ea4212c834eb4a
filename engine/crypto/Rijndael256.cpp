// Rijndael with a 256-bit block: eight state columns, ShiftRows offsets 1, 3 and 4 for rows 1-3,
// 14 rounds with a 256-bit key. Round functions use four 256-entry word tables per direction,
// built at compile time from the S-box; decryption is the equivalent inverse cipher.
#include "engine/crypto/Crypto.h"
#include "engine/crypto/Rijndael256Ni.h"

#include <openssl/crypto.h>

#include <bit>
#include <cstring>

namespace engine::crypto {

namespace {

// Multiplies by 2 in the AES field GF(2^8). When bit 7 is shifted out, the cast drops it and 0x1b
// folds it back in, so 0x80 becomes 0x1b.
constexpr uint8_t Xtime(uint8_t x) {
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

// Shift-and-add product in the same field, where adding is XOR: `a` doubles on each pass and is
// added for each set bit of `b`. Mul(a, 3) is therefore a ^ Xtime(a).
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = Xtime(a);
        b >>= 1;
    }
    return r;
}

struct Tables {
    uint8_t sbox[256]{};
    uint8_t inv[256]{};
    uint32_t te[4][256]{};
    uint32_t td[4][256]{};
};

constexpr uint32_t Rotr8(uint32_t x) {
    return (x >> 8) | (x << 24);
}

constexpr Tables MakeTables() {
    Tables t{};
    // Inverses through powers of the generator 3 (a search over all products would exceed the
    // compilers' constant-evaluation step limits).
    uint8_t power[255]{};
    // 3 generates all 255 non-zero field elements, so `power` and `log` cover each of them once.
    // Zero has no logarithm; log[0] stays 0 and must not be used.
    uint8_t log[256]{};
    uint8_t g = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = g;
        log[g] = static_cast<uint8_t>(i);
        g = static_cast<uint8_t>(g ^ Xtime(g)); // g * 3
    }
    for (int x = 0; x < 256; ++x) {
        // The inverse of 3^n is 3^(255-n). The modulo handles x = 1, whose log is 0: 255 % 255
        // gives power[0] = 1. Zero is mapped to itself, as the S-box definition requires.
        const uint8_t inverse = x == 0 ? 0 : power[(255 - log[x]) % 255];
        uint8_t s = inverse;
        uint8_t r = s;
        // The S-box affine step: XOR the inverse with its four left rotations, then with 0x63. For
        // x = 1 that is 01^02^04^08^10 = 1f, and 1f ^ 63 = 7c.
        for (int i = 0; i < 4; ++i) {
            r = static_cast<uint8_t>((r << 1) | (r >> 7));
            s ^= r;
        }
        s ^= 0x63;
        t.sbox[x] = s;
        t.inv[s] = static_cast<uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        uint8_t s = t.sbox[x];
        // Each entry joins the S-box lookup with one column of the MixColumns matrix, row 0 in the
        // top byte. For x = 0 the S-box gives 63, so the entry is c66363a5.
        uint32_t e = uint32_t(Mul(s, 2)) << 24 | uint32_t(s) << 16 | uint32_t(s) << 8 | Mul(s, 3);
        uint8_t i = t.inv[x];
        uint32_t d =
            uint32_t(Mul(i, 14)) << 24 | uint32_t(Mul(i, 9)) << 16 | uint32_t(Mul(i, 13)) << 8 | Mul(i, 11);
        // The mixing matrix is circulant, so the table for the next row is the same word rotated
        // by one byte: te[1][0] is a5c66363.
        for (int k = 0; k < 4; ++k) {
            t.te[k][x] = e;
            t.td[k][x] = d;
            e = Rotr8(e);
            d = Rotr8(d);
        }
    }
    return t;
}

constexpr Tables kT = MakeTables();
constexpr int kNb = 8;
constexpr int kRounds = 14;
// One 8-word key for the initial whitening plus one for each round: 8 * 15 = 120, which must match
// the size of the key arrays in the class.
constexpr int kWords = kNb * (kRounds + 1);

// Reads a column big-endian, so row 0 sits in the top byte as the tables expect. memcpy allows any
// alignment of `p`.
inline uint32_t Load(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap32(w);
    return w;
}
inline void Store(uint32_t w, uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap32(w);
    std::memcpy(p, &w, 4);
}
inline uint32_t SubWord(uint32_t w) {
    return uint32_t(kT.sbox[w >> 24]) << 24 | uint32_t(kT.sbox[(w >> 16) & 0xff]) << 16 |
           uint32_t(kT.sbox[(w >> 8) & 0xff]) << 8 | kT.sbox[w & 0xff];
}
// InvMixColumns of a word, through the decryption tables of the S-box image.
inline uint32_t InvMix(uint32_t w) {
    // The td tables apply the inverse S-box first; looking up sbox[b] cancels that and leaves only
    // the column mixing.
    return kT.td[0][kT.sbox[w >> 24]] ^ kT.td[1][kT.sbox[(w >> 16) & 0xff]] ^
           kT.td[2][kT.sbox[(w >> 8) & 0xff]] ^ kT.td[3][kT.sbox[w & 0xff]];
}

} // namespace

// Expands the key once into both schedules, so the block functions only read them. The decryption
// keys are derived from the finished encryption keys, so that loop has to come last.
Rijndael256::Rijndael256(ByteSpan key) {
    if (key.size() != keySize) throw CryptoError("Rijndael-256 needs a 32-byte key");
    uint32_t* w = _encKeys.data();
    for (int i = 0; i < 8; ++i)
        w[i] = Load(key.data() + 4 * i);
    uint8_t rcon = 1;
    for (int i = 8; i < kWords; ++i) {
        uint32_t temp = w[i - 1];
        // The first word of each group of eight is rotated, substituted and given a round
        // constant. Keys longer than six words also need the plain substitution halfway, at i % 8
        // == 4.
        if (i % 8 == 0) {
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (uint32_t(rcon) << 24);
            // Fourteen constants are used, at i = 8, 16, ... 112. Field doubling matters from the
            // ninth on: 0x80 is followed by 0x1b, where a plain shift would give 0.
            rcon = Xtime(rcon);
        } else if (i % 8 == 4) {
            temp = SubWord(temp);
        }
        w[i] = w[i - 8] ^ temp;
    }
    // Equivalent inverse cipher: round keys in reverse order, the middle ones through InvMixColumns.
    for (int r = 0; r <= kRounds; ++r)
        for (int j = 0; j < kNb; ++j) {
            uint32_t k = _encKeys[(kRounds - r) * kNb + j];
            // A decryption round mixes the state before adding the key. Mixing is linear, so the
            // key has to be mixed as well to give the same result. The first and last keys are
            // added where no mixing follows, so they stay as they are.
            _decKeys[r * kNb + j] = (r == 0 || r == kRounds) ? k : InvMix(k);
        }
}

// OPENSSL_cleanse is used because a plain memset on an object about to die may be optimised away.
// Copies hold their own schedules, and each wipes its own.
Rijndael256::~Rijndael256() {
    OPENSSL_cleanse(_encKeys.data(), sizeof _encKeys);
    OPENSSL_cleanse(_decKeys.data(), sizeof _decKeys);
}

namespace {

// Column j takes row r from column j + shift(r) when encrypting (shifts 0, 1, 3, 4) and from
// column j - shift(r) when decrypting; the rounds use the matching word tables and S-box.
template <bool Inverse> struct Direction {
    // Offsets are added modulo 8, so going back by 1 or 3 columns is written as +7 or +5. Going
    // back by 4 equals going forward by 4, so row 3 is the same both ways.
    static constexpr int row1 = Inverse ? 7 : 1;
    static constexpr int row2 = Inverse ? 5 : 3;
    static constexpr int row3 = 4;
    static constexpr const uint32_t (&words)[4][256] = Inverse ? kT.td : kT.te;
    static constexpr const uint8_t (&box)[256] = Inverse ? kT.inv : kT.sbox;
};

// One round over the eight columns, unrolled.
#define MIREL_COL(D, t, s, rk, j)                                                                            \
    t[j] = D::words[0][s[j] >> 24] ^ D::words[1][(s[(j + D::row1) & 7] >> 16) & 0xff] ^                      \
           D::words[2][(s[(j + D::row2) & 7] >> 8) & 0xff] ^ D::words[3][s[(j + D::row3) & 7] & 0xff] ^      \
           rk[j]
// `t` and `s` must be different arrays, because each new column reads four old ones. It expands to
// several statements, so it needs a braced body around it.
#define MIREL_ROUND(D, t, s, rk)                                                                             \
    MIREL_COL(D, t, s, rk, 0);                                                                               \
    MIREL_COL(D, t, s, rk, 1);                                                                               \
    MIREL_COL(D, t, s, rk, 2);                                                                               \
    MIREL_COL(D, t, s, rk, 3);                                                                               \
    MIREL_COL(D, t, s, rk, 4);                                                                               \
    MIREL_COL(D, t, s, rk, 5);                                                                               \
    MIREL_COL(D, t, s, rk, 6);                                                                               \
    MIREL_COL(D, t, s, rk, 7)

// `rk` points to 120 words in the order of use for this direction. The whole input is loaded
// before any output is written, so `in` and `out` may be the same block; EncryptCbc relies on
// that.
template <bool Inverse> void RunBlock(const uint32_t* rk, const uint8_t* in, uint8_t* out) {
    using D = Direction<Inverse>;
    uint32_t a[kNb];
    uint32_t b[kNb];
    for (int j = 0; j < kNb; ++j)
        a[j] = Load(in + 4 * j) ^ rk[j];
    // Rounds 1..13 alternate between the two state arrays; round 13 leaves the state in b.
    for (int r = 1; r < kRounds - 1; r += 2) {
        // Six passes of two rounds use keys 1 to 12. The separate round below uses key 13, and the
        // final step key 14.
        rk += kNb;
        MIREL_ROUND(D, b, a, rk);
        rk += kNb;
        MIREL_ROUND(D, a, b, rk);
    }
    rk += kNb;
    MIREL_ROUND(D, b, a, rk);
    rk += kNb;
    // The last round has no column mixing.
    for (int j = 0; j < kNb; ++j) {
        uint32_t v =
            uint32_t(D::box[b[j] >> 24]) << 24 | uint32_t(D::box[(b[(j + D::row1) & 7] >> 16) & 0xff]) << 16 |
            uint32_t(D::box[(b[(j + D::row2) & 7] >> 8) & 0xff]) << 8 | D::box[b[(j + D::row3) & 7] & 0xff];
        Store(v ^ rk[j], out + 4 * j);
    }
}

#undef MIREL_ROUND
#undef MIREL_COL

} // namespace

void Rijndael256::EncryptBlock(const uint8_t* in, uint8_t* out) const {
    RunBlock<false>(_encKeys.data(), in, out);
}

void Rijndael256::DecryptBlock(const uint8_t* in, uint8_t* out) const {
    RunBlock<true>(_decKeys.data(), in, out);
}

std::vector<uint8_t> Rijndael256::EncryptCbc(ByteSpan iv, ByteSpan plain) const {
    if (iv.size() != blockSize) throw CryptoError("Rijndael-256 needs a 32-byte IV");
    // Always 1 to 32, so there is always padding to remove: 40 bytes get 24 more, and a full 32
    // bytes get another 32. Empty input becomes one block of padding.
    const size_t pad = blockSize - plain.size() % blockSize;
    std::vector<uint8_t> out(plain.size() + pad);
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!plain.empty()) std::memcpy(out.data(), plain.data(), plain.size());
    std::memset(out.data() + plain.size(), static_cast<int>(pad), pad);
    // Both paths work in place on the padded buffer and need its whole-block length.
    if (detail::UseAesInstructions()) {
        detail::EncryptCbcNi(_encKeys.data(), iv.data(), out.data(), out.size());
        return out;
    }
    uint8_t chain[blockSize];
    std::memcpy(chain, iv.data(), blockSize);
    for (size_t off = 0; off < out.size(); off += blockSize) {
        uint8_t* block = out.data() + off;
        for (size_t k = 0; k < blockSize; ++k)
            block[k] ^= chain[k];
        EncryptBlock(block, block);
        std::memcpy(chain, block, blockSize);
    }
    return out;
}

std::vector<uint8_t> Rijndael256::DecryptCbc(ByteSpan iv, ByteSpan cipher) const {
    if (iv.size() != blockSize) throw CryptoError("Rijndael-256 needs a 32-byte IV");
    if (cipher.empty() || cipher.size() % blockSize != 0)
        throw CryptoError("Rijndael-256 cipher text length is not a whole number of blocks");
    std::vector<uint8_t> out(cipher.size());
    if (detail::UseAesInstructions()) {
        detail::DecryptCbcNi(_decKeys.data(), iv.data(), cipher.data(), out.data(), cipher.size());
    } else {
        // The chain can simply point into the cipher text, since the output goes to a separate
        // buffer and the previous block stays intact. Encryption overwrites its buffer and keeps a
        // copy instead.
        const uint8_t* chain = iv.data();
        for (size_t off = 0; off < cipher.size(); off += blockSize) {
            uint8_t* block = out.data() + off;
            DecryptBlock(cipher.data() + off, block);
            for (size_t k = 0; k < blockSize; ++k)
                block[k] ^= chain[k];
            chain = cipher.data() + off;
        }
    }
    // The length check above guarantees at least one block, so back() exists and `pad` up to 32
    // stays inside the buffer. With 64 bytes ending in 24 bytes of value 24, 40 remain.
    const uint8_t pad = out.back();
    bool ok = pad >= 1 && pad <= blockSize;
    for (size_t k = 0; ok && k < pad; ++k)
        ok = out[out.size() - 1 - k] == pad;
    if (!ok) throw CryptoError("Rijndael-256 padding is invalid");
    out.resize(out.size() - pad);
    return out;
}

// Expands the key schedule on each call; for several messages under one key, keep a Rijndael256
// object instead. The key size is checked before the IV size.
std::vector<uint8_t> Rijndael256CbcEncrypt(ByteSpan key, ByteSpan iv, ByteSpan plain) {
    return Rijndael256(key).EncryptCbc(iv, plain);
}

std::vector<uint8_t> Rijndael256CbcDecrypt(ByteSpan key, ByteSpan iv, ByteSpan cipher) {
    return Rijndael256(key).DecryptCbc(iv, cipher);
}

} // namespace engine::crypto
