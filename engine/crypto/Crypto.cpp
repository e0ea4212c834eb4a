// OpenSSL 3 keeps the low-level SHA-1 block function behind a deprecation mark; the fast key
// derivation needs it (the EVP layer costs more per call than the compression itself).
#define OPENSSL_SUPPRESS_DEPRECATED 1

#include "engine/crypto/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>
#include <memory>

namespace engine::crypto {

namespace {

// Reports the oldest queued OpenSSL error and empties the queue, so a later failure cannot pick up
// a stale reason. With nothing queued, the text is just what.
std::string OpenSslError(const char* what) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return what;
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return std::string(what) + ": " + buffer;
}

// Single DES lives only in the legacy provider. Loading one provider explicitly stops the default
// one from loading by itself, so both are loaded, once per process, and never unloaded.
const EVP_CIPHER* DesCbc() {
    // The result of the first call is kept for the process, a failed fetch included: after a null,
    // each later call throws without trying again. The fetched cipher is shared, so callers must
    // not free it.
    static const EVP_CIPHER* cipher = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        return EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
    }();
    if (!cipher) throw CryptoError(OpenSslError("DES-CBC is not available"));
    return cipher;
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Runs both directions of DES-CBC with OpenSSL's default block padding. The context is freed on
// every exit, the throwing ones included.
std::vector<uint8_t> DesRun(ByteSpan key, ByteSpan iv, ByteSpan input, bool encrypt) {
    // OpenSSL gets bare pointers for key and IV and reads 8 bytes from each, so the lengths must
    // be checked here.
    if (key.size() != 8 || iv.size() != 8) throw CryptoError("DES needs an 8-byte key and IV");
    // Padding adds at least one byte, so even an empty message encrypts to one block; empty cipher
    // text is therefore an error.
    if (!encrypt && (input.empty() || input.size() % 8 != 0))
        throw CryptoError("DES cipher text length is not a whole number of blocks");
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), DesCbc(), key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1)
        throw CryptoError(OpenSslError("DES initialisation failed"));
    // Encryption adds 1 to 8 bytes of padding, so one spare block is enough: 13 bytes become 16,
    // and 16 become 24.
    std::vector<uint8_t> out(input.size() + 8);
    int written = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        throw CryptoError(OpenSslError("DES failed"));
    // The last block is written here, after what Update has produced. When decrypting, this is
    // also where the padding is checked and removed.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        ERR_clear_error();
        throw CryptoError("DES padding is invalid");
    }
    // Cut to the real length: 16 bytes of cipher text holding 13 plain bytes give written 8 and
    // tail 5.
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

} // namespace

std::vector<uint8_t> RandomBytes(size_t count) {
    std::vector<uint8_t> out(count);
    // A count of 0 skips the generator and returns an empty vector.
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        throw CryptoError(OpenSslError("the random source failed"));
    return out;
}

std::vector<uint8_t> Sha1(ByteSpan bytes) {
    std::vector<uint8_t> out(SHA_DIGEST_LENGTH);
    SHA1(bytes.data(), bytes.size(), out.data());
    return out;
}

std::vector<uint8_t> Sha256(ByteSpan bytes) {
    std::vector<uint8_t> out(SHA256_DIGEST_LENGTH);
    SHA256(bytes.data(), bytes.size(), out.data());
    return out;
}

std::vector<uint8_t> Sha256(std::string_view text) {
    return Sha256(AsBytes(text));
}

// Builds the password's HMAC states for this one call. To derive several outputs from one
// password, keep a Pbkdf2Sha1 and call Derive on it, which saves that work.
std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, ByteSpan salt, int iterations, size_t length) {
    return Pbkdf2Sha1(password).Derive(salt, iterations, length);
}

std::vector<uint8_t> Pbkdf2HmacSha256(std::string_view password, ByteSpan salt, int iterations,
                                      size_t length) {
    if (iterations < 1) throw CryptoError("PBKDF2 needs at least one iteration");
    std::vector<uint8_t> out(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(length),
                          out.data()) != 1)
        throw CryptoError(OpenSslError("PBKDF2-HMAC-SHA256 failed"));
    return out;
}

// ---- PBKDF2-HMAC-SHA1 with precomputed HMAC states ----

namespace {

constexpr size_t kSha1Block = 64;
constexpr size_t kSha1Len = 20;

// Resumes SHA-1 from a saved chaining state. SHA1_Init leaves the bit count at 0, so a caller that
// goes on to SHA1_Final must first add the bits already hashed.
SHA_CTX StateCtx(const std::array<uint32_t, 5>& h) {
    SHA_CTX ctx;
    SHA1_Init(&ctx);
    ctx.h0 = h[0];
    ctx.h1 = h[1];
    ctx.h2 = h[2];
    ctx.h3 = h[3];
    ctx.h4 = h[4];
    return ctx;
}

// Writes the five words high byte first, as SHA-1 defines its digest: 0x67452301 becomes 67 45 23
// 01.
void StoreDigest(const SHA_CTX& ctx, uint8_t* out) {
    const uint32_t h[5] = {ctx.h0, ctx.h1, ctx.h2, ctx.h3, ctx.h4};
    for (int i = 0; i < 5; ++i) {
        out[4 * i] = static_cast<uint8_t>(h[i] >> 24);
        out[4 * i + 1] = static_cast<uint8_t>(h[i] >> 16);
        out[4 * i + 2] = static_cast<uint8_t>(h[i] >> 8);
        out[4 * i + 3] = static_cast<uint8_t>(h[i]);
    }
}

// One block holding a 20-byte message that follows a 64-byte key block: 84 bytes = 672 bits.
void PrepareDigestBlock(uint8_t* block) {
    // Bytes 0 to 19 are left for the message. Then come the 0x80 end mark, zeros, and the bit
    // length, high byte first: 672 is 0x02a0, so bytes 62 and 63 are 02 and a0.
    std::memset(block, 0, kSha1Block);
    block[kSha1Len] = 0x80;
    block[62] = static_cast<uint8_t>((672 >> 8) & 0xff);
    block[63] = static_cast<uint8_t>(672 & 0xff);
}

} // namespace

// Does the part of HMAC that depends on the password alone: one compression of the key block XORed
// with 0x36 and one with 0x5c. Derive starts from these two states, so it never hashes the key
// block again.
Pbkdf2Sha1::Pbkdf2Sha1(std::string_view password) {
    uint8_t key[kSha1Block] = {};
    // A key longer than a block is replaced by its 20-byte hash; one of exactly 64 bytes is used
    // as it is. The rest of key stays zero, as HMAC requires.
    if (password.size() > kSha1Block) {
        SHA1(reinterpret_cast<const uint8_t*>(password.data()), password.size(), key);
    } else if (!password.empty()) {
        std::memcpy(key, password.data(), password.size());
    }
    uint8_t pad[kSha1Block];
    for (size_t i = 0; i < kSha1Block; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA_CTX ctx;
    SHA1_Init(&ctx);
    SHA1_Transform(&ctx, pad);
    _inner = {ctx.h0, ctx.h1, ctx.h2, ctx.h3, ctx.h4};
    for (size_t i = 0; i < kSha1Block; ++i)
        pad[i] = key[i] ^ 0x5c;
    SHA1_Init(&ctx);
    SHA1_Transform(&ctx, pad);
    _outer = {ctx.h0, ctx.h1, ctx.h2, ctx.h3, ctx.h4};
    // OPENSSL_cleanse, unlike a plain memset of a dying buffer, is not optimised away.
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);
}

// The two states are enough to compute HMACs under the password, so they are wiped as the key is.
Pbkdf2Sha1::~Pbkdf2Sha1() {
    OPENSSL_cleanse(_inner.data(), sizeof _inner);
    OPENSSL_cleanse(_outer.data(), sizeof _outer);
}

// Builds the output in 20-byte blocks, each the XOR of U1 to U(iterations). The method is const
// and works on local buffers, so one object can serve many salts. A length of 0 returns an empty
// vector.
std::vector<uint8_t> Pbkdf2Sha1::Derive(ByteSpan salt, int iterations, size_t length) const {
    if (iterations < 1) throw CryptoError("PBKDF2 needs at least one iteration");
    std::vector<uint8_t> out(length);
    uint8_t block[kSha1Block];
    uint8_t u[kSha1Len];
    uint8_t t[kSha1Len];
    // The block number starts at 1, as PBKDF2 defines it, and is hashed after the salt, so each
    // block differs.
    for (uint32_t index = 1, done = 0; done < length; ++index) {
        // U1 = HMAC(salt || INT(index)): the salt has any length, so it goes through SHA1_Update.
        SHA_CTX ctx = StateCtx(_inner);
        // SHA1_Final puts the total length in its padding. With a 16-byte salt that is 512 + 128 +
        // 32 = 672 bits; without this line it would be 160 and the digest would be wrong.
        ctx.Nl = kSha1Block * 8; // the key block already hashed
        const uint8_t be[4] = {static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(index >> 16),
                               static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
        SHA1_Update(&ctx, salt.data(), salt.size());
        SHA1_Update(&ctx, be, 4);
        // This is only the inner hash; compress(_outer) below turns it into U1.
        SHA1_Final(u, &ctx);
        // Each later U is HMAC(previous U): two compressions of one prepared block, the digest
        // written straight back into the block as the next message.
        PrepareDigestBlock(block);
        std::memcpy(block, u, kSha1Len);
        // Only the five state words matter here: the block carries its own padding, so
        // SHA1_Transform needs no bit count or buffer from c.
        SHA_CTX c{};
        auto compress = [&](const std::array<uint32_t, 5>& h) {
            c.h0 = h[0];
            c.h1 = h[1];
            c.h2 = h[2];
            c.h3 = h[3];
            c.h4 = h[4];
            SHA1_Transform(&c, block);
            // Overwrites just the first 20 bytes, so the end mark and length stay in place for the
            // next compression.
            StoreDigest(c, block);
        };
        compress(_outer);
        std::memcpy(t, block, kSha1Len);
        // Starts at 1 because t already holds U1: one iteration skips the loop, and three give U1
        // ^ U2 ^ U3.
        for (int i = 1; i < iterations; ++i) {
            compress(_inner);
            compress(_outer);
            for (size_t k = 0; k < kSha1Len; ++k)
                t[k] ^= block[k];
        }
        // The last block may be cut short: for a length of 32 the first gives 20 bytes and the
        // second 12.
        size_t take = std::min(kSha1Len, length - done);
        std::memcpy(out.data() + done, t, take);
        done += take;
    }
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(block, sizeof block);
    return out;
}

// ---- Hex and Base64 ----

std::string ToHex(ByteSpan bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0f]);
    }
    return out;
}

// Takes both letter cases. An odd length or any other character gives nullopt, while empty text
// gives an empty vector. "4F" is 4 * 16 + 15 = 79.
std::optional<std::vector<uint8_t>> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<uint8_t> out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = value(hex[2 * i]);
        int lo = value(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return out;
}

std::string Base64Encode(ByteSpan bytes) {
    // Four characters for each started group of three bytes, plus one for the terminating zero
    // that EVP_EncodeBlock writes. Five bytes need 8 + 1 = 9; n is 8, so the resize drops the
    // zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Base64Encode(std::string_view text) {
    return Base64Encode(AsBytes(text));
}

namespace {

// Sextet of each Base64 alphabet character; 0xff for anything else ("=" included).
constexpr std::array<uint8_t, 256> kBase64Values = [] {
    std::array<uint8_t, 256> v{};
    v.fill(0xff);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (uint8_t i = 0; i < 64; ++i)
        v[static_cast<uint8_t>(alphabet[i])] = i;
    return v;
}();

} // namespace

// Strict: groups of four alphabet characters, "=" only as the last one or two, no white space.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // The text is not empty and its length is a multiple of 4, so it has at least four characters
    // and the index size - 2 is valid.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    // Each group gives three bytes, less one per "=": "QUI=" gives 3 - 1 = 2.
    std::vector<uint8_t> out(text.size() / 4 * 3 - padding);
    const auto* in = reinterpret_cast<const uint8_t*>(text.data());
    const size_t groups = text.size() / 4;
    size_t o = 0;
    for (size_t g = 0; g < groups; ++g, in += 4) {
        const bool last = g + 1 == groups;
        const uint32_t a = kBase64Values[in[0]];
        const uint32_t b = kBase64Values[in[1]];
        // Only the counted "=" signs of the last group are read as 0. One anywhere else keeps its
        // table value 0xff and is rejected below, as in "A===", where the second character fails.
        const uint32_t c = (last && padding == 2) ? 0 : kBase64Values[in[2]];
        const uint32_t d = (last && padding >= 1) ? 0 : kBase64Values[in[3]];
        // Sextets go up to 63, so bit 0x80 can come only from 0xff, and one test covers all four
        // characters.
        if ((a | b | c | d) & 0x80) return std::nullopt;
        // Joins four sextets into 24 bits: "QUI=" is 16, 20, 8, 0, or 0x414200, whose first two
        // bytes are "AB".
        const uint32_t n = a << 18 | b << 12 | c << 6 | d;
        out[o++] = static_cast<uint8_t>(n >> 16);
        // The last group writes 3 - padding bytes, which fills out exactly.
        if (!last || padding < 2) out[o++] = static_cast<uint8_t>(n >> 8);
        if (!last || padding < 1) out[o++] = static_cast<uint8_t>(n);
    }
    return out;
}

// ---- DES ----

std::vector<uint8_t> DesCbcEncrypt(ByteSpan key, ByteSpan iv, ByteSpan plain) {
    return DesRun(key, iv, plain, true);
}
// Throws CryptoError for a wrong key, IV or cipher text length and for invalid padding; it never
// returns partial output.
std::vector<uint8_t> DesCbcDecrypt(ByteSpan key, ByteSpan iv, ByteSpan cipher) {
    return DesRun(key, iv, cipher, false);
}

} // namespace engine::crypto
