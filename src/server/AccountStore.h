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
    // The machine the session was signed in on ("" when it named none).
    std::string deviceId{};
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
// PBKDF2 hashes, tokens and one-time codes only as SHA-256 digests. The members that touch the
// database need the caller to hold its lock; hashing and checking passwords do not, and are kept
// out of it, because one hash takes long enough to stall every other request.
class AccountStore {
public:
    struct Credentials {
        UserRecord user;
        std::string passwordHash;
    };

    AccountStore(ServerDb& db, int passwordIterations, std::int64_t tokenLifetimeMs)
        : db_(db), iterations_(passwordIterations), tokenLifetimeMs_(tokenLifetimeMs) {}

    // No database use.
    std::string hashPassword(const std::string& password) const;
    // Whether `password` is the one of `credentials`; takes as long when there are none, so the
    // answer does not tell which accounts exist. No database use.
    bool passwordMatches(const std::optional<Credentials>& credentials, const std::string& password) const;

    // Fails with 409 when the e-mail or mobile number already has an account.
    void createUser(const UserRecord& user, const std::string& passwordHash);
    // The user whose e-mail (any case) or mobile number is `username`, with the stored hash.
    std::optional<Credentials> credentialsFor(const std::string& username);
    // A fresh random token for the user of `checked`, whose password was checked against its
    // hash; only the token's digest is stored. Nothing when the password has changed since it was
    // read: the check ran outside the lock, and a reset in between would otherwise leave a
    // working token for the old password.
    std::optional<std::string> issueToken(const Credentials& checked, const std::string& deviceId);
    // The session of a token issued less than the token lifetime ago; an expired token is removed.
    std::optional<Session> sessionForToken(const std::string& token);

    // Stores a new code for the account of `email`; false when there is no such account.
    bool storeOtp(const std::string& email, const std::string& otp, std::int64_t expiresAt);
    // Uses up the code when it is right and fresh and returns the account's user id; fails with
    // 400 otherwise.
    std::string takeOtp(const std::string& email, const std::string& otp);
    // Stores the new password and ends every session of the user, so a stolen token dies with
    // the old password.
    void setPassword(const std::string& userId, const std::string& passwordHash);

private:
    std::optional<UserRecord> findUser(const std::string& where, const std::string& value, std::string* hash);

    ServerDb& db_;
    int iterations_;
    std::int64_t tokenLifetimeMs_;
};

}  // namespace qv
