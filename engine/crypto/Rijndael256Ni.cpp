// Rijndael-256 on the processor's AES instructions. Each 32-byte state is two AES halves; a byte
// shuffle before every round turns AES's ShiftRows of each half into Rijndael-256's ShiftRows
// (offsets 1, 3 and 4 over eight columns), so AESENC/AESDEC do the rest of the round. The round
// keys are the table code's, so both paths give the same bytes (the cipher tests run both).
#include "engine/crypto/Rijndael256Ni.h"

#include <cstring>
#include <immintrin.h>

namespace engine::crypto::detail {
namespace {

constexpr int kRounds = 14;
// Column offset per row, the same shifts the table code uses; the two must agree.
constexpr int kShift[4] = {0, 1, 3, 4};

// For each output half, which byte of the low and of the high input half it takes (0x80: none).
struct Shuffle {
    // PSHUFB writes zero where the index has its top bit set, so the lookups from both halves can
    // be merged with OR. The alignment is needed by the aligned loads in LoadMasks.
    alignas(16) uint8_t lowFromLow[16], lowFromHigh[16], highFromLow[16], highFromHigh[16];
};

// Builds the byte moves at compile time. The instruction will carry the byte at column c, row r to
// column c - r of its half when encrypting, or c + r when decrypting, so this slot is filled with
// what that target column needs.
constexpr Shuffle MakeShuffle(bool inverse) {
    Shuffle s{};
    for (int h = 0; h < 2; ++h)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                // AES shifts row r of a half by r; undo that, then apply the wide shift.
                int column = inverse ? (4 * h + ((c + r) & 3) - kShift[r] + 8) & 7
                                     : (4 * h + ((c - r) & 3) + kShift[r]) & 7;
                // Example for encryption, low half, c = 0, r = 1: the byte ends in column 3, which
                // needs column 3 + 1 = 4. The source is byte 17, so lowFromLow[1] is 0x80 and
                // lowFromHigh[1] is 1.
                int source = 4 * column + r;
                int at = 4 * c + r;
                uint8_t fromLow = source < 16 ? static_cast<uint8_t>(source) : 0x80;
                uint8_t fromHigh = source >= 16 ? static_cast<uint8_t>(source - 16) : 0x80;
                if (h == 0) {
                    s.lowFromLow[at] = fromLow;
                    s.lowFromHigh[at] = fromHigh;
                } else {
                    s.highFromLow[at] = fromLow;
                    s.highFromHigh[at] = fromHigh;
                }
            }
    return s;
}

constexpr Shuffle kEnc = MakeShuffle(false);
constexpr Shuffle kDec = MakeShuffle(true);

struct Keys {
    __m128i lo[kRounds + 1], hi[kRounds + 1];
};

// Writes each word out with its top byte first, so key bytes lie in the same order as the block
// bytes in memory. Loading the words directly would reverse each column on this little-endian
// processor.
__attribute__((target("aes,ssse3"))) void LoadKeys(const uint32_t* words, Keys& k) {
    for (int r = 0; r <= kRounds; ++r) {
        alignas(16) uint8_t bytes[32];
        for (int j = 0; j < 8; ++j) {
            uint32_t w = words[r * 8 + j];
            bytes[4 * j] = static_cast<uint8_t>(w >> 24);
            bytes[4 * j + 1] = static_cast<uint8_t>(w >> 16);
            bytes[4 * j + 2] = static_cast<uint8_t>(w >> 8);
            bytes[4 * j + 3] = static_cast<uint8_t>(w);
        }
        k.lo[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
        k.hi[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + 16));
    }
}

struct Masks {
    __m128i ll, lh, hl, hh;
};

// The target attribute compiles these functions for AES and SSSE3 without requiring them of the
// whole program. They may run only after HasAesInstructions has returned true.
__attribute__((target("aes,ssse3"))) Masks LoadMasks(const Shuffle& s) {
    return Masks{_mm_load_si128(reinterpret_cast<const __m128i*>(s.lowFromLow)),
                 _mm_load_si128(reinterpret_cast<const __m128i*>(s.lowFromHigh)),
                 _mm_load_si128(reinterpret_cast<const __m128i*>(s.highFromLow)),
                 _mm_load_si128(reinterpret_cast<const __m128i*>(s.highFromHigh))};
}

// Both new halves are computed before either is stored, since each takes bytes from both old
// halves.
__attribute__((target("aes,ssse3"))) inline void Permute(__m128i& lo, __m128i& hi, const Masks& m) {
    __m128i newLo = _mm_or_si128(_mm_shuffle_epi8(lo, m.ll), _mm_shuffle_epi8(hi, m.lh));
    __m128i newHi = _mm_or_si128(_mm_shuffle_epi8(lo, m.hl), _mm_shuffle_epi8(hi, m.hh));
    lo = newLo;
    hi = newHi;
}

// One block through all 14 rounds. AESDEC also mixes before it adds the key, so decryption needs
// the `_decKeys` schedule with its mixed middle keys; the encryption keys in reverse order would
// not do.
template <bool Decrypt>
__attribute__((target("aes,ssse3"))) inline void RunState(__m128i& lo, __m128i& hi, const Keys& k, const Masks& m) {
    lo = _mm_xor_si128(lo, k.lo[0]);
    hi = _mm_xor_si128(hi, k.hi[0]);
    for (int r = 1; r < kRounds; ++r) {
        Permute(lo, hi, m);
        if constexpr (Decrypt) {
            lo = _mm_aesdec_si128(lo, k.lo[r]);
            hi = _mm_aesdec_si128(hi, k.hi[r]);
        } else {
            lo = _mm_aesenc_si128(lo, k.lo[r]);
            hi = _mm_aesenc_si128(hi, k.hi[r]);
        }
    }
    // The last round still shifts rows, so it needs the shuffle too; only the column mixing is
    // left out.
    Permute(lo, hi, m);
    if constexpr (Decrypt) {
        lo = _mm_aesdeclast_si128(lo, k.lo[kRounds]);
        hi = _mm_aesdeclast_si128(hi, k.hi[kRounds]);
    } else {
        lo = _mm_aesenclast_si128(lo, k.lo[kRounds]);
        hi = _mm_aesenclast_si128(hi, k.hi[kRounds]);
    }
}

// Writing through a volatile pointer keeps the compiler from dropping the stores to an object that
// is not read again.
template <class T>
void Wipe(T& value) {
    volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = 0;
}

} // namespace

bool HasAesInstructions() {
    // The processor is asked once and the answer kept. Both features are needed: AES for the
    // rounds, SSSE3 for the byte shuffle.
    static const bool has = __builtin_cpu_supports("aes") && __builtin_cpu_supports("ssse3");
    return has;
}

namespace {
// Process-wide switch, on by default. It can only take the instructions away: allowing them on a
// processor without them still selects the table code.
bool gAllowed = true;
}

bool UseAesInstructions() { return gAllowed && HasAesInstructions(); }
void AllowAesInstructions(bool allowed) { gAllowed = allowed; }

// The caller has already padded `data`. Each block needs the previous cipher block, so blocks are
// handled strictly one after another.
__attribute__((target("aes,ssse3"))) void EncryptCbcNi(const uint32_t* encKeys, const uint8_t* iv, uint8_t* data,
                                                        size_t length) {
    Keys k;
    LoadKeys(encKeys, k);
    Masks m = LoadMasks(kEnc);
    // Unaligned loads, because callers promise no alignment for the IV or the data.
    __m128i chainLo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    __m128i chainHi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv + 16));
    for (size_t off = 0; off < length; off += 32) {
        auto* block = reinterpret_cast<__m128i*>(data + off);
        __m128i lo = _mm_xor_si128(_mm_loadu_si128(block), chainLo);
        __m128i hi = _mm_xor_si128(_mm_loadu_si128(block + 1), chainHi);
        RunState<false>(lo, hi, k, m);
        _mm_storeu_si128(block, lo);
        _mm_storeu_si128(block + 1, hi);
        chainLo = lo;
        chainHi = hi;
    }
    Wipe(k);
}

__attribute__((target("aes,ssse3"))) void DecryptCbcNi(const uint32_t* decKeys, const uint8_t* iv, const uint8_t* in,
                                                        uint8_t* out, size_t length) {
    Keys k;
    LoadKeys(decKeys, k);
    Masks m = LoadMasks(kDec);
    __m128i chainLo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    __m128i chainHi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv + 16));
    for (size_t off = 0; off < length; off += 32) {
        const auto* src = reinterpret_cast<const __m128i*>(in + off);
        __m128i cLo = _mm_loadu_si128(src);
        __m128i cHi = _mm_loadu_si128(src + 1);
        // The cipher halves are kept apart from the working state, because they are the chain
        // value for the next block.
        __m128i lo = cLo, hi = cHi;
        RunState<true>(lo, hi, k, m);
        auto* dst = reinterpret_cast<__m128i*>(out + off);
        _mm_storeu_si128(dst, _mm_xor_si128(lo, chainLo));
        _mm_storeu_si128(dst + 1, _mm_xor_si128(hi, chainHi));
        chainLo = cLo;
        chainHi = cHi;
    }
    // Clears the expanded round keys from the stack before returning.
    Wipe(k);
}

} // namespace engine::crypto::detail
