/*
 * Splits a compact JWS at its dots, decodes the parts from base64url, and checks the signature
 * against a PEM public key. The header and payload readers only decode; neither looks at the
 * signature, so a test that needs both calls verifies as well.
 */
#pragma once

#include "base/Json.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

// Reads and verifies compact JWS (RS256) texts with OpenSSL alone, as a verifier who holds only
// the public key would.
class JwsCheck {
public:
    static std::string base64UrlDecode(std::string text) {
        for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
        // Restores the padding that base64url drops: 3 characters need 1, 6 need 2, 8 need none.
        const std::size_t padding = (4 - text.size() % 4) % 4;
        text.append(padding, '=');
        std::vector<unsigned char> out(text.size());
        const int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<int>(text.size()));
        if (length < 0) return {};
        // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here: "TWE"
        // becomes "TWE=", decodes to 3 bytes and keeps the 2 of "Ma".
        return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length) - padding);
    }

    // Keeps empty parts, so "a..c" gives three and a text without dots gives one; the result is
    // never empty.
    static std::vector<std::string> parts(const std::string& jws) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t dot; (dot = jws.find('.', start)) != std::string::npos; start = dot + 1) {
            out.push_back(jws.substr(start, dot - start));
        }
        out.push_back(jws.substr(start));
        return out;
    }

    static Json header(const std::string& jws) { return Json::parse(base64UrlDecode(parts(jws).at(0))); }
    static Json payload(const std::string& jws) { return Json::parse(base64UrlDecode(parts(jws).at(1))); }

    static bool verifies(const std::string& jws, const std::string& publicKeyPem) {
        const std::vector<std::string> p = parts(jws);
        if (p.size() != 3) return false;
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.data(), int(publicKeyPem.size())),
                                                      &BIO_free);
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                                &EVP_PKEY_free);
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        if (!key || !context) return false;
        // The signature covers the encoded text with its dot, not the decoded JSON, so the parts
        // are joined again exactly as they came.
        const std::string input = p[0] + "." + p[1];
        const std::string signature = base64UrlDecode(p[2]);
        // Compared with 1 because OpenSSL can report errors as negative values, which would
        // otherwise read as true.
        return EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
               EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                signature.size(), reinterpret_cast<const unsigned char*>(input.data()),
                                input.size()) == 1;
    }
};

}  // namespace qv::test
