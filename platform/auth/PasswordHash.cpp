/*
 * Turns passwords into salted PBKDF2 strings and checks them, and makes random tokens, random ids
 * and SHA-256 digests with OpenSSL. Make and Verify share Derive; the salt and iteration count
 * travel inside the stored string, so Verify needs only that string and the password. No state is
 * kept between calls. Make throws when the random generator or the hashing fails, while Verify
 * answers false for a string it cannot parse.
 */
#include "platform/auth/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace platform {
namespace {
std::string Base64(const unsigned char* data, std::size_t n) {
    // Three bytes become four characters, rounded up, plus one for the NUL that EVP_EncodeBlock
    // appends. A 16-byte salt needs 4 * 6 + 1 = 25, and the resize to the returned 24 drops the
    // NUL.
    std::string out(4 * ((n + 2) / 3) + 1, '\0');
    int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, int(n));
    out.resize(std::size_t(len));
    return out;
}

bool Unbase64(const std::string& text, std::vector<unsigned char>& out) {
    if (text.empty() || text.size() % 4) return false;
    out.assign(3 * text.size() / 4 + 1, 0);
    int len =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (len < 0) return false;
    // EVP_DecodeBlock counts padding as zero bytes, which would become part of the salt or hash. A
    // 16-byte salt is 24 characters ending in "==": 18 bytes come back and two are cut off.
    std::size_t pad = 0;
    if (text.back() == '=') ++pad;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
    out.resize(std::size_t(len) - pad);
    return true;
}

void Random(unsigned char* buf, std::size_t n) {
    if (RAND_bytes(buf, int(n)) != 1) throw std::runtime_error("The random generator failed.");
}

bool Derive(const std::string& password, const unsigned char* salt, std::size_t saltLen, int iterations,
            unsigned char* out, std::size_t outLen) {
    return PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt, int(saltLen), iterations,
                             EVP_sha256(), int(outLen), out) == 1;
}
} // namespace

std::string PasswordHash::Make(const std::string& password, int iterations) {
    if (iterations < 1) iterations = 1;
    unsigned char salt[16], hash[32];
    Random(salt, sizeof salt);
    if (!Derive(password, salt, sizeof salt, iterations, hash, sizeof hash))
        throw std::runtime_error("Password hashing failed.");
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + Base64(salt, sizeof salt) + "$" +
           Base64(hash, sizeof hash);
}

bool PasswordHash::Verify(const std::string& password, const std::string& stored) {
    const std::string prefix = "pbkdf2-sha256$";
    if (stored.compare(0, prefix.size(), prefix) != 0) return false;
    auto a = stored.find('$', prefix.size());
    if (a == std::string::npos) return false;
    auto b = stored.find('$', a + 1);
    if (b == std::string::npos) return false;
    int iterations = 0;
    try {
        iterations = std::stoi(stored.substr(prefix.size(), a - prefix.size()));
    } catch (...) {
        return false;
    }
    // The count sets how long the derivation runs, so the upper limit keeps a damaged string from
    // tying up the caller.
    if (iterations < 1 || iterations > 10'000'000) return false;
    std::vector<unsigned char> salt, expected;
    if (!Unbase64(stored.substr(a + 1, b - a - 1), salt) || !Unbase64(stored.substr(b + 1), expected) ||
        expected.empty() || expected.size() > 64)
        return false;
    // The output length follows the stored hash, so both sides of the comparison are equally long.
    std::vector<unsigned char> actual(expected.size());
    if (!Derive(password, salt.data(), salt.size(), iterations, actual.data(), actual.size())) return false;
    return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

std::string PasswordHash::RandomToken(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    Random(buf.data(), bytes);
    std::string s = Base64(buf.data(), bytes);
    for (auto& c : s) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    // 32 random bytes give 44 characters ending in one '=', so 43 remain.
    while (!s.empty() && s.back() == '=')
        s.pop_back();
    return s;
}

std::string PasswordHash::RandomId(std::size_t length) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    // Dropped bytes make the yield uneven, so another 64 are drawn until the text is full. Bytes
    // 248 to 255 would map to 'A' to 'H' and favour them.
    while (s.size() < length) {
        unsigned char buf[64];
        Random(buf, sizeof buf);
        for (unsigned char c : buf)
            if (c < 248 && s.size() < length) s += alphabet[c % 62]; // 248 = 4 * 62: no bias
    }
    return s;
}

std::string PasswordHash::Sha256Hex(const std::string& text) {
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d);
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (unsigned char c : d) {
        s += hex[c >> 4];
        s += hex[c & 15];
    }
    return s;
}

} // namespace platform
