#pragma once

#include "base/Json.h"
#include "server/ServerDb.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

struct Session {
    std::string userId;
    std::string tenantId;
};

struct UserRecord {
    std::string userId;
    std::string tenantId;
    std::string name;
    std::string email;
    std::string mobile;

    Json toJson() const;
};

// Users, their bearer tokens and password-reset codes. Passwords are kept only as salted
// PBKDF2 hashes, tokens and one-time codes only as SHA-256 digests. Callers hold the db lock.
class AccountStore {
public:
    AccountStore(ServerDb& db, int passwordIterations) : db_(db), iterations_(passwordIterations) {}

    // Fails with 409 when the e-mail or mobile number already has an account.
    void createUser(const UserRecord& user, const std::string& password);
    // The user whose e-mail (any case) or mobile number is `username` and whose password matches.
    std::optional<UserRecord> authenticate(const std::string& username, const std::string& password);
    // A fresh random token; only its digest is stored.
    std::string issueToken(const UserRecord& user, const std::string& deviceId);
    std::optional<Session> sessionForToken(const std::string& token);

    // Stores a new code for the account of `email`; false when there is no such account.
    bool storeOtp(const std::string& email, const std::string& otp, std::int64_t expiresAt);
    // Sets the new password when the code is right and fresh; fails with 400 otherwise.
    void resetPassword(const std::string& email, const std::string& otp, const std::string& newPassword);

private:
    std::optional<UserRecord> findUser(const std::string& where, const std::string& value, std::string* hash);

    ServerDb& db_;
    int iterations_;
};

}  // namespace qv
