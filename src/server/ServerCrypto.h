#pragma once

#include <string>

namespace qv {

// Password hashing and secret handling for the account endpoints (OpenSSL).
class ServerCrypto {
public:
    // "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>" with a fresh 16-byte salt.
    static std::string hashPassword(const std::string& password, int iterations);
    // Constant-time comparison against a stored hash; false for a malformed stored value.
    static bool verifyPassword(const std::string& password, const std::string& stored);
    // `bytes` cryptographically random bytes as lower-case hex.
    static std::string randomHex(int bytes);
    // A uniformly drawn string of `digits` decimal digits.
    static std::string randomDigits(int digits);
    static std::string sha256Hex(const std::string& data);
    static bool equalsConstantTime(const std::string& a, const std::string& b);
};

}  // namespace qv
