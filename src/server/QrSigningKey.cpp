/*
 * Signs payloads as compact JWS with an RSA key that is loaded or made on first use. Both public
 * operations reach the key through `key()`, which runs the loading once and also fills in the key
 * id. File helpers read, check and write the PEM, and OpenSSL objects that live within one
 * function are held by owning pointers.
 */
#include "server/QrSigningKey.h"

#include "base/Json.h"
#include "server/ServerCrypto.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv {

namespace {

// The size of a key made here, and the least a kept key may have.
constexpr int kQrKeyBits = 2048;

struct QrBioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct QrContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using QrBioPtr = std::unique_ptr<BIO, QrBioFree>;

// The memory belongs to the BIO and is not null-terminated, so it is copied out by its length
// before the BIO is freed.
std::string qrBioText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// The caller owns the returned key and must free it. An unreadable or unsuitable file throws
// rather than being replaced by a new key, which would leave earlier signatures unverifiable.
EVP_PKEY* qrReadKey(const std::string& path) {
    QrBioPtr bio(BIO_new_file(path.c_str(), "r"));
    if (!bio) throw std::runtime_error("Cannot read the signing key " + path);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
    if (!key) throw std::runtime_error("The signing key " + path + " is not a PEM private key");
    // The signatures are named RS256: an EC key, or an RSA key anyone can factor, would sign
    // under that name what no verifier should trust.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA || EVP_PKEY_get_bits(key) < kQrKeyBits) {
        EVP_PKEY_free(key);
        throw std::runtime_error("The signing key " + path + " must be an RSA key of at least " +
                                 std::to_string(kQrKeyBits) + " bits");
    }
    return key;
}

// Written through a descriptor opened 0600, so the key is never readable by others, not even briefly.
void qrWriteKey(const std::string& path, EVP_PKEY* key) {
    QrBioPtr memory(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_PrivateKey(memory.get(), key, nullptr, nullptr, 0, nullptr, nullptr)) {
        throw std::runtime_error("Cannot encode the signing key");
    }
    const std::string pem = qrBioText(memory.get());
    // O_EXCL makes the open fail if the file has appeared since the caller looked, so an existing
    // key is never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) throw std::runtime_error("Cannot create the signing key " + path);
    const bool written = ::write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size());
    ::close(fd);
    if (!written) {
        // A partly written file left here would be found on the next load and refused as no PEM
        // key, so it is removed.
        std::filesystem::remove(path);
        throw std::runtime_error("Cannot write the signing key " + path);
    }
}

EVP_PKEY* qrLoadOrMake(const std::string& path) {
    if (!path.empty() && std::filesystem::exists(path)) return qrReadKey(path);
    EVP_PKEY* key = EVP_RSA_gen(kQrKeyBits);
    if (!key) throw std::runtime_error("Cannot make the signing key");
    // The key is still a raw pointer here, so a failed write has to free it before the error goes
    // on.
    try {
        if (!path.empty()) qrWriteKey(path, key);
    } catch (...) {
        EVP_PKEY_free(key);
        throw;
    }
    return key;
}

std::string qrPublicPem(EVP_PKEY* key) {
    QrBioPtr memory(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_PUBKEY(memory.get(), key)) throw std::runtime_error("Cannot encode the public key");
    return qrBioText(memory.get());
}

}  // namespace

// Threads arriving together wait for one of them to load the key. If loading throws, the flag
// stays unset and the next call tries again.
EVP_PKEY* QrSigningKey::key() const {
    std::call_once(loaded_, [this] {
        key_ = qrLoadOrMake(path_);
        // Derived from the public half alone, so a kept key has the same id after a restart.
        keyId_ = ServerCrypto::sha256Hex(qrPublicPem(key_)).substr(0, 16);
    });
    return key_;
}

// A key that was never needed is still null, which EVP_PKEY_free accepts.
QrSigningKey::~QrSigningKey() { EVP_PKEY_free(key_); }

std::string QrSigningKey::publicKeyPem() const { return qrPublicPem(key()); }

std::string QrSigningKey::base64Url(const std::string& bytes) {
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // terminating null. A 256-byte signature needs 4 * 86 + 1 = 345 bytes here; 344 are text, and
    // 342 remain once the two padding signs are dropped.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    std::string text(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length));
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return text;
}

std::string QrSigningKey::compactJws(const std::string& payload) const {
    // Must come before the header is built, because `keyId_` is empty until `key()` has run.
    EVP_PKEY* signingKey = key();
    const Json header{{"alg", "RS256"}, {"kid", keyId_}, {"typ", "JWT"}};
    const std::string signingInput = base64Url(header.dump()) + "." + base64Url(payload);
    std::unique_ptr<EVP_MD_CTX, QrContextFree> context(EVP_MD_CTX_new());
    std::size_t size = 0;
    // With no output buffer, EVP_DigestSign only reports the largest size the signature can take;
    // the second call does the signing.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, signingKey) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(signingInput.data()),
                       signingInput.size()) != 1) {
        throw std::runtime_error("Signing failed");
    }
    std::string signature(size, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size()) != 1) {
        throw std::runtime_error("Signing failed");
    }
    signature.resize(size);
    return signingInput + "." + base64Url(signature);
}

}  // namespace qv
