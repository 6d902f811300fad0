/*
 * Keeps users, tokens and one-time codes in three database tables. Signing in takes three steps:
 * credentialsFor reads the stored hash, passwordMatches checks the password without the database,
 * and issueToken reads the hash again before adding a token; later requests are resolved by
 * sessionForToken. A reset runs from storeOtp to takeOtp, whose returned user id is what
 * setPassword needs. User lookups go through findUser.
 */
#include "server/AccountStore.h"

#include "base/Clock.h"
#include "server/ServerCrypto.h"
#include "server/ServerError.h"

#include <algorithm>

namespace qv {

namespace {

constexpr int kTokenBytes = 32;
// A six-digit code is guessable; a few tries per code keep it out of reach.
constexpr std::int64_t kMaxOtpAttempts = 5;

// Shared by all the refusals in takeOtp, so the reply does not tell an unknown account from a
// missing, expired, used-up or wrong code.
const char* const kBadOtp = "Invalid or expired OTP";

}  // namespace

// The password hash cannot slip into this object: UserRecord has no such field, and the hash
// travels beside it in Credentials.
Json UserRecord::toJson() const {
    return Json{{"user_id", userId}, {"tenant_id", tenantId}, {"name", name}, {"email", email}, {"mobile", mobile}};
}

std::string AccountStore::hashPassword(const std::string& password) const {
    return ServerCrypto::hashPassword(password, iterations_);
}

bool AccountStore::passwordMatches(const std::optional<Credentials>& credentials, const std::string& password) const {
    const std::string unknown = "pbkdf2_sha256$" + std::to_string(iterations_) + "$00$00";
    // The hash is worked out before `credentials` is tested. Written as one `&&` expression, the
    // test would short-circuit and an unknown user would be answered sooner. The return needs
    // both, so a match without credentials still counts as no.
    const bool matches = ServerCrypto::verifyPassword(password, credentials ? credentials->passwordHash : unknown);
    return credentials && matches;
}

void AccountStore::createUser(const UserRecord& user, const std::string& passwordHash) {
    auto exists = db_.prepare("SELECT 1 FROM users WHERE email = ? OR mobile = ?");
    exists.bind(1, user.email).bind(2, user.mobile);
    // Check and insert are separate statements; the lock held by the caller keeps another sign-up
    // from coming between them.
    if (exists.step()) throw ServerError(409, "An account with this email or mobile already exists");
    db_.prepare(
           "INSERT INTO users (user_id, tenant_id, name, email, mobile, password_hash, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(1, user.userId)
        .bind(2, user.tenantId)
        .bind(3, user.name)
        .bind(4, user.email)
        .bind(5, user.mobile)
        .bind(6, passwordHash)
        .bind(7, Clock::now())
        .run();
}

// `where` becomes part of the SQL text, so it must be a fixed condition written in the code, with
// outside input passed through `value` alone. `hash` may be null and is left untouched when no
// user is found.
std::optional<UserRecord> AccountStore::findUser(const std::string& where, const std::string& value,
                                                 std::string* hash) {
    auto stmt = db_.prepare("SELECT user_id, tenant_id, name, email, mobile, password_hash FROM users WHERE " + where);
    // Binds the same value to each placeholder: "lower(email) = lower(?) OR mobile = ?" has two,
    // so i runs over 1 and 2.
    for (int i = 1; i <= static_cast<int>(std::count(where.begin(), where.end(), '?')); ++i) stmt.bind(i, value);
    if (!stmt.step()) return std::nullopt;
    if (hash) *hash = stmt.text(5);
    return UserRecord{stmt.text(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.text(4)};
}

std::optional<AccountStore::Credentials> AccountStore::credentialsFor(const std::string& username) {
    std::string hash;
    auto user = findUser("lower(email) = lower(?) OR mobile = ?", username, &hash);
    if (!user) return std::nullopt;
    return Credentials{std::move(*user), std::move(hash)};
}

std::optional<std::string> AccountStore::issueToken(const Credentials& checked, const std::string& deviceId) {
    std::string currentHash;
    // This comparison and the insert below must happen under one hold of the lock, or a reset
    // could still fall between them. A user deleted meanwhile is refused too.
    if (!findUser("user_id = ?", checked.user.userId, &currentHash) || currentHash != checked.passwordHash) {
        return std::nullopt;
    }
    const UserRecord& user = checked.user;
    const std::string token = ServerCrypto::randomHex(kTokenBytes);
    db_.prepare("INSERT INTO tokens (token_hash, user_id, tenant_id, device_id, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(1, ServerCrypto::sha256Hex(token))
        .bind(2, user.userId)
        .bind(3, user.tenantId)
        .bind(4, deviceId)
        .bind(5, Clock::now())
        .run();
    // The plain token exists in this return value alone; it cannot be read back from the table
    // later.
    return token;
}

std::optional<Session> AccountStore::sessionForToken(const std::string& token) {
    if (token.empty()) return std::nullopt;
    const std::string digest = ServerCrypto::sha256Hex(token);
    auto stmt = db_.prepare("SELECT user_id, tenant_id, created_at, device_id FROM tokens WHERE token_hash = ?");
    stmt.bind(1, digest);
    if (!stmt.step()) return std::nullopt;
    // The lifetime's last millisecond is excluded: a token created at 5000 with a lifetime of 1000
    // works at 5999 and is removed at 6000.
    if (stmt.integer(2) + tokenLifetimeMs_ <= Clock::now()) {
        db_.prepare("DELETE FROM tokens WHERE token_hash = ?").bind(1, digest).run();
        return std::nullopt;
    }
    return Session{stmt.text(0), stmt.text(1), stmt.text(3)};
}

bool AccountStore::storeOtp(const std::string& email, const std::string& otp, std::int64_t expiresAt) {
    const auto user = findUser("lower(email) = lower(?)", email, nullptr);
    if (!user) return false;
    // An account has one code at a time: a new one replaces the old and starts its tries at zero.
    // The row is keyed by the address as stored with the user, not as typed, so takeOtp finds it
    // whatever case either request used.
    db_.prepare(
           "INSERT INTO otps (email, otp_hash, expires_at, attempts) VALUES (?, ?, ?, 0) "
           "ON CONFLICT(email) DO UPDATE SET otp_hash = excluded.otp_hash, expires_at = excluded.expires_at, "
           "attempts = 0")
        .bind(1, user->email)
        .bind(2, ServerCrypto::sha256Hex(otp))
        .bind(3, expiresAt)
        .run();
    return true;
}

std::string AccountStore::takeOtp(const std::string& email, const std::string& otp) {
    const auto user = findUser("lower(email) = lower(?)", email, nullptr);
    if (!user) throw ServerError(400, kBadOtp);
    auto stmt = db_.prepare("SELECT otp_hash, expires_at, attempts FROM otps WHERE email = ?");
    stmt.bind(1, user->email);
    if (!stmt.step()) throw ServerError(400, kBadOtp);
    const std::string storedHash = stmt.text(0);
    const std::int64_t expiresAt = stmt.integer(1);
    const std::int64_t attempts = stmt.integer(2);

    // Checked before the code is compared, so five wrong tries bring the count to 5 and the sixth
    // is refused even with the right code, which is deleted. A code is still accepted in the very
    // millisecond it expires.
    if (expiresAt < Clock::now() || attempts >= kMaxOtpAttempts) {
        db_.prepare("DELETE FROM otps WHERE email = ?").bind(1, user->email).run();
        throw ServerError(400, kBadOtp);
    }
    // Digests are compared, as the code itself is not stored, and in constant time, so the
    // duration does not show how much matched.
    if (!ServerCrypto::equalsConstantTime(ServerCrypto::sha256Hex(otp), storedHash)) {
        db_.prepare("UPDATE otps SET attempts = attempts + 1 WHERE email = ?").bind(1, user->email).run();
        throw ServerError(400, kBadOtp);
    }
    // Deleted before the user id is returned, so a code works once.
    db_.prepare("DELETE FROM otps WHERE email = ?").bind(1, user->email).run();
    return user->userId;
}

void AccountStore::setPassword(const std::string& userId, const std::string& passwordHash) {
    db_.prepare("UPDATE users SET password_hash = ? WHERE user_id = ?").bind(1, passwordHash).bind(2, userId).run();
    // A sign-in that checked the old password but has no token yet is not reached by this delete;
    // issueToken turns it away because the hash has changed.
    db_.prepare("DELETE FROM tokens WHERE user_id = ?").bind(1, userId).run();
}

}  // namespace qv
