#pragma once
// Salted, slow password hashes (PBKDF2-HMAC-SHA256 from OpenSSL) and the random secrets of the
// sign-in service. A stored hash reads "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64), so
// hashes made with an older iteration count keep verifying.
#include <string>

namespace platform {

class PasswordHash {
public:
    static std::string Make(const std::string& password, int iterations);
    // Constant-time comparison; false for a malformed stored hash.
    static bool Verify(const std::string& password, const std::string& stored);
    // Random bytes from the OS generator, as URL-safe base64 without padding.
    static std::string RandomToken(std::size_t bytes);
    // Random text of the given length over [A-Za-z0-9].
    static std::string RandomId(std::size_t length);
    // SHA-256 of text, hex (to store session tokens and mail codes without the secret itself).
    static std::string Sha256Hex(const std::string& text);
};

} // namespace platform
