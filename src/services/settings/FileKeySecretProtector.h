#pragma once

#include "services/settings/SecretProtector.h"

#include <array>
#include <filesystem>
#include <mutex>

namespace qv {

// AES-256-GCM under a random per-user key kept in a file only its owner may read (0600).
// Sealed text is base64 of nonce (12 bytes) + cipher text + tag (16 bytes), a fresh nonce
// per seal. The key file is made on the first seal; without it nothing can be unsealed.
class FileKeySecretProtector : public SecretProtector {
public:
    explicit FileKeySecretProtector(std::filesystem::path keyFile);
    ~FileKeySecretProtector() override;

    // `<application data folder>/token.key`.
    static std::filesystem::path defaultFile();

    std::string protect(const std::string& secret) override;
    std::optional<std::string> unprotect(const std::string& sealed) override;

private:
    using Key = std::array<unsigned char, 32>;

    // Caller holds the mutex.
    bool loadKey();
    void createKey();

    std::filesystem::path keyFile_;
    std::mutex mutex_;
    Key key_{};
    bool haveKey_ = false;
};

}  // namespace qv
