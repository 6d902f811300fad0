/*
 * Salts and hashes passwords, draws random hex and digit strings, and computes SHA-256 digests,
 * all through OpenSSL. A stored password carries its own iteration count and salt, so verification
 * repeats the derivation from that text alone and a changed iteration setting leaves older hashes
 * verifiable. Nothing is kept between calls, so they need no order.
 */
#include "server/ServerCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace qv {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// Writes the high four bits first and keeps leading zeros: byte 0x0a gives "0a", so the text is
// exactly twice the input's size.
std::string toHex(const unsigned char* data, std::size_t size) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

std::vector<unsigned char> randomBytes(int count) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    // Without this check a failed draw would hand back the zero-filled buffer as if it were
    // random.
    if (RAND_bytes(bytes.data(), count) != 1) throw std::runtime_error("random source failed");
    return bytes;
}

std::string pbkdf2Hex(const std::string& password, const std::string& saltHex, int iterations) {
    unsigned char out[kHashBytes];
    // The salt enters as its hex characters, not the bytes they encode; decoding it first would
    // make existing stored hashes fail.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                          iterations, EVP_sha256(), kHashBytes, out) != 1) {
        throw std::runtime_error("password hashing failed");
    }
    return toHex(out, kHashBytes);
}

// Empty parts are kept, so "a$$b" gives three parts and an empty text gives one.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t pos; (pos = text.find(separator, start)) != std::string::npos; start = pos + 1) {
        parts.push_back(text.substr(start, pos - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

std::string ServerCrypto::hashPassword(const std::string& password, int iterations) {
    const std::string salt = randomHex(kSaltBytes);
    return "pbkdf2_sha256$" + std::to_string(iterations) + "$" + salt + "$" + pbkdf2Hex(password, salt, iterations);
}

bool ServerCrypto::verifyPassword(const std::string& password, const std::string& stored) {
    const auto parts = split(stored, '$');
    if (parts.size() != 4 || parts[0] != "pbkdf2_sha256") return false;
    int iterations = 0;
    try {
        iterations = std::stoi(parts[1]);
    } catch (const std::exception&) {
        return false;
    }
    // A count of zero or less is answered as malformed before it reaches the derivation.
    if (iterations <= 0) return false;
    return equalsConstantTime(pbkdf2Hex(password, parts[2], iterations), parts[3]);
}

std::string ServerCrypto::randomHex(int bytes) {
    const auto data = randomBytes(bytes);
    return toHex(data.data(), data.size());
}

std::string ServerCrypto::randomDigits(int digits) {
    std::string out;
    while (static_cast<int>(out.size()) < digits) {
        // Bytes of 250 and above are dropped so every digit is equally likely.
        for (unsigned char b : randomBytes(digits)) {
            // Values 0 to 249 hold each remainder 25 times; 137 gives '7'. The length test stops a
            // further batch from overshooting.
            if (b < 250 && static_cast<int>(out.size()) < digits) out.push_back(static_cast<char>('0' + b % 10));
        }
    }
    return out;
}

std::string ServerCrypto::sha256Hex(const std::string& data) {
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out);
    return toHex(out, SHA256_DIGEST_LENGTH);
}

bool ServerCrypto::equalsConstantTime(const std::string& a, const std::string& b) {
    // Sizes must match first, because the comparison reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace qv
