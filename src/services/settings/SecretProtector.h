#pragma once

#include <optional>
#include <string>

namespace qv {

// Seals a secret (the access token) so that only the current user can read it back.
class SecretProtector {
public:
    virtual ~SecretProtector() = default;

    // The sealed form as plain text, ready for a text store. Throws AppError on failure.
    virtual std::string protect(const std::string& secret) = 0;
    // The secret, or nothing when the text was not sealed under this user's key or was altered.
    virtual std::optional<std::string> unprotect(const std::string& sealed) = 0;
};

}  // namespace qv
