#pragma once

#include <mutex>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace qv {

// The RSA key the e-document registry signs its IRN answers with (RS256 compact JWS, the form
// the government's signed QR codes take). Made once and kept, readable by the server's user only,
// beside its database, so documents signed before a restart still verify after it. It is read or
// made when first needed: making an RSA key is slow, and most servers of the tests never sign.
class QrSigningKey {
public:
    // Loads the key kept at `path`, making and keeping a fresh one when there is none. An empty
    // path keeps a fresh key in memory only (a server whose database is in memory).
    explicit QrSigningKey(std::string path) : path_(std::move(path)) {}
    ~QrSigningKey();
    QrSigningKey(const QrSigningKey&) = delete;
    QrSigningKey& operator=(const QrSigningKey&) = delete;

    // header.payload.signature, each part base64url without padding; `payload` is signed as it is.
    std::string compactJws(const std::string& payload) const;
    // The public half (SubjectPublicKeyInfo PEM), for whoever verifies the signatures.
    std::string publicKeyPem() const;

    static std::string base64Url(const std::string& bytes);

private:
    EVP_PKEY* key() const;

    std::string path_;
    mutable std::once_flag loaded_;
    mutable EVP_PKEY* key_ = nullptr;
    mutable std::string keyId_;
};

}  // namespace qv
