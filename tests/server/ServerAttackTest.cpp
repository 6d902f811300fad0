#include "GzipBomb.h"
#include "ServerFixture.h"
#include "SyncTestHelpers.h"

#include "base/Clock.h"
#include "server/AttemptLimit.h"
#include "server/ServerError.h"
#include "server/ServerStore.h"
#include "support/FixedClock.h"

#include <future>

namespace qv::test {
namespace {

// Hostile requests from callers with and without a session: none may crash or stall the server,
// and a session must end when it should.
class ServerAttackTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Clock::install(&clock_);
    }
    void TearDown() override {
        Clock::install(nullptr);
        ServerFixture::TearDown();
    }

    Reply loginAttempt(const std::string& username, const std::string& password) {
        return post("auth/login", Json{{"username", username}, {"password", password}, {"device_id", "D"}});
    }
    Reply pullWith(const Account& a, const std::string& token) {
        return post("sync/pull", pullBody(a.companyId, 0, nullptr), token);
    }

    static constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
    FixedClock clock_{SystemClock().nowMs()};
};

std::string nested(int depth, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

TEST_F(ServerAttackTest, DeeplyNestedBodiesAreRefusedAndTheServerKeepsAnswering) {
    const Account a = account("ravi", "9000000061");
    // 120 KB of brackets once took the server down before any password was checked.
    const Reply deep = postText("auth/login", "{\"username\":" + nested(60000) + ",\"password\":\"x\"}");
    EXPECT_EQ(deep.status, 413);  // larger than any form without a session may be
    const Reply deepLogin = postText("auth/login", "{\"username\":" + nested(7000) + ",\"password\":\"x\"}");
    EXPECT_EQ(deepLogin.status, 400);
    EXPECT_EQ(deepLogin.body.value("error", ""), "The request body is nested too deeply");
    // Brackets inside text are only text.
    EXPECT_EQ(loginAttempt(std::string(70, '['), "x").status, 401);

    // With a session too, and also in a payload sent as JSON text.
    const Reply deepPush = postText("sync/push", "{\"company_id\":" + nested(100000) + "}", a.token);
    EXPECT_EQ(deepPush.status, 400);
    Json change = partyChange(a.companyId, "p1", 1, 10, "P");
    change["payload"] = "{\"party_name\":" + nested(100) + "}";
    const Reply deepPayload = post("sync/push", pushBody(a.companyId, Json::array({change})), a.token);
    EXPECT_EQ(deepPayload.status, 400);
    EXPECT_EQ(deepPayload.body.value("error", ""), "The request body is nested too deeply");

    EXPECT_FALSE(login("ravi@example.com").empty());
}

TEST_F(ServerAttackTest, LargeBodiesAreReadOnlyFromCallersWithASession) {
    const Account a = account("sana", "9000000062");
    const std::string padding(100 * 1024, ' ');
    const Reply bigLogin = postText("auth/login", "{\"username\":\"sana@example.com\",\"password\":\"x\"" + padding + "}");
    EXPECT_EQ(bigLogin.status, 413);
    EXPECT_EQ(bigLogin.body.value("error", ""), "The request body is too large");
    EXPECT_EQ(postText("no/such/path", padding).status, 413);

    // A session endpoint checks the token first; the broken body is never looked at. (It is kept
    // small enough to be sent whole before the early answer arrives.)
    const std::string broken = "{\"changes\":" + nested(60000);
    EXPECT_EQ(postText("sync/push", broken).status, 401);
    EXPECT_EQ(postText("sync/push", broken, "not-a-token").status, 401);

    // With a session, a push of many whole rows is far past the limit for forms, and is taken.
    Json changes = Json::array();
    for (int i = 0; i < 300; ++i) {
        Json change = partyChange(a.companyId, "p" + std::to_string(i), 1, 10, "Party " + std::to_string(i));
        change["payload"]["notes"] = std::string(400, 'n');
        changes.push_back(change);
    }
    const Reply big = post("sync/push", pushBody(a.companyId, changes), a.token);
    EXPECT_EQ(big.status, 200) << big.body.dump();
}

TEST_F(ServerAttackTest, RepeatedWrongPasswordsLockTheAccountForAWhile) {
    account("tara", "9000000063");
    // Guesses sent all at once are held to the limit too.
    std::vector<std::future<Reply>> burst;
    for (int i = 0; i < 12; ++i) {
        burst.push_back(std::async(std::launch::async, [this] { return loginAttempt("tara@example.com", "guess12@"); }));
    }
    int refused = 0;
    int locked = 0;
    for (auto& reply : burst) {
        const Reply r = reply.get();
        refused += r.status == 401;
        locked += r.status == 429;
    }
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(locked, 7);

    // Locked by mobile number as well, and the right password does not get through either.
    const Reply right = loginAttempt("9000000063", kPassword);
    EXPECT_EQ(right.status, 429);
    EXPECT_EQ(right.body.value("error", ""), "Too many failed sign-in attempts. Try again in 15 minutes.");

    clock_.advance(15 * 60 * 1000);
    EXPECT_EQ(loginAttempt("tara@example.com", kPassword).status, 200);
    // A success starts the count again.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loginAttempt("tara@example.com", "guess12@").status, 401);
    EXPECT_EQ(loginAttempt("tara@example.com", kPassword).status, 200);
}

TEST_F(ServerAttackTest, TokensExpireAfterThirtyDays) {
    const Account a = account("uday", "9000000064");
    clock_.advance(30 * kDayMs - 1);
    EXPECT_EQ(pullWith(a, a.token).status, 200);
    const std::string fresh = login("uday@example.com");
    clock_.advance(1);
    EXPECT_EQ(pullWith(a, a.token).status, 401);
    EXPECT_EQ(pullWith(a, fresh).status, 200);
}

TEST_F(ServerAttackTest, APasswordResetEndsEverySessionAndCodesAreRationed) {
    const Account a = account("vani", "9000000065");
    const std::string other = login("vani@example.com");
    ASSERT_EQ(post("auth/forgot-password", Json{{"email", "vani@example.com"}}).status, 200);
    const Reply reset = post("auth/reset-password",
                             Json{{"email", "vani@example.com"}, {"otp", "123456"}, {"newPassword", "new12345@"}});
    ASSERT_EQ(reset.status, 200);
    EXPECT_EQ(pullWith(a, a.token).status, 401);
    EXPECT_EQ(pullWith(a, other).status, 401);
    EXPECT_EQ(pullWith(a, login("vani@example.com", "new12345@")).status, 200);

    // Three codes per address within a quarter of an hour; unknown addresses are answered alike.
    for (const char* email : {"vani@example.com", "nobody@example.com"}) {
        const int before = email[0] == 'v' ? 1 : 0;
        for (int i = before; i < 3; ++i) EXPECT_EQ(post("auth/forgot-password", Json{{"email", email}}).status, 200);
        const Reply refused = post("auth/forgot-password", Json{{"email", email}});
        EXPECT_EQ(refused.status, 429) << email;
        EXPECT_EQ(refused.body.value("error", ""),
                  "Too many reset codes were requested for this address. Try again in 15 minutes.");
    }
    EXPECT_EQ(sentOtps.size(), 3u);
    clock_.advance(15 * 60 * 1000);
    EXPECT_EQ(post("auth/forgot-password", Json{{"email", "VANI@example.com"}}).status, 200);
}

// A store with one account, on a clock of the test's own, and sign-ins answered by status and text.
class SignInLockTest : public ::testing::Test {
protected:
    SignInLockTest() {
        Clock::install(&clock_);
        ServerStoreOptions options;
        options.dbPath = ":memory:";
        options.testMode = true;
        store_ = std::make_unique<ServerStore>(options);
    }
    ~SignInLockTest() override { Clock::install(nullptr); }

    static constexpr std::int64_t kMinuteMs = 60 * 1000;

    void signUpOwner(const std::string& mobile) {
        store_->signup(Json{{"name", "Owner"}, {"mobile", mobile}, {"email", "owner@example.com"},
                            {"password", "secret12@"}});
    }

    std::pair<int, std::string> attempt(const std::string& username, const std::string& password,
                                        const std::string& from) {
        try {
            store_->login(Json{{"username", username}, {"password", password}}, from);
            return {200, ""};
        } catch (const ServerError& error) {
            return {error.status(), error.what()};
        }
    }

    FixedClock clock_{SystemClock().nowMs()};

private:
    std::unique_ptr<ServerStore> store_;
};

// Wrong passwords from one caller lock that caller out of the account, never its owner
// elsewhere: five guesses with only the mobile number once locked the owner out again and again.
TEST_F(SignInLockTest, AFailedSignInLocksOnlyTheCallerAndAccountPair) {
    signUpOwner("9000000081");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(attempt("9000000081", "guess12@", "203.0.113.9").first, 401);
    struct Case {
        const char* who;
        const char* password;
        const char* from;
        int status;
    };
    const Case cases[] = {
        {"the guesser, right password", "secret12@", "203.0.113.9", 429},
        {"the owner elsewhere", "secret12@", "198.51.100.4", 200},
        {"the owner elsewhere, a typo", "secret12#", "198.51.100.4", 401},
        {"the owner elsewhere again", "secret12@", "198.51.100.4", 200},
    };
    for (const Case& c : cases) EXPECT_EQ(attempt("owner@example.com", c.password, c.from).first, c.status) << c.who;
}

// A name no account has is counted and answered as a wrong password is: a 429 for known accounts
// alone told which accounts exist, and uncounted names each cost a full password hash.
TEST_F(SignInLockTest, UnknownNamesAreCountedAndAnsweredAsWrongPasswords) {
    signUpOwner("9000000082");
    const auto guesses = [&](const std::string& username, const std::string& from) {
        std::vector<std::pair<int, std::string>> answers;
        for (int i = 0; i < 7; ++i) answers.push_back(attempt(username, "guess12@", from));
        return answers;
    };
    const auto known = guesses("owner@example.com", "203.0.113.9");
    EXPECT_EQ(guesses("nobody@example.com", "203.0.113.10"), known);
    EXPECT_EQ(known.back().first, 429);

    // One caller trying name after name is held too, whether the names have accounts or not.
    std::vector<int> statuses;
    for (int i = 0; i < 30; ++i) statuses.push_back(attempt("name" + std::to_string(i) + "@example.com", "guess12@", "203.0.113.11").first);
    EXPECT_EQ(statuses.front(), 401);
    EXPECT_EQ(statuses.back(), 429);
    EXPECT_EQ(attempt("owner@example.com", "secret12@", "203.0.113.11").first, 429);
    EXPECT_EQ(attempt("owner@example.com", "secret12@", "198.51.100.4").first, 200);
}

// The caller's own limit is looked at first: an attempt it refuses is counted for no account or
// name. Refused callers once still took a place, and a count, for each name they sent.
TEST_F(SignInLockTest, AnAttemptPastTheCallersLimitIsCountedForNoAccount) {
    signUpOwner("9000000083");
    const std::string from = "203.0.113.12";
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(attempt("name" + std::to_string(i) + "@example.com", "guess12@", from).first, 401);
    }
    clock_.advance(kMinuteMs);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(attempt("owner@example.com", "guess12@", from).first, 429);
    // The caller's failures have left the window; the refused guesses were never the account's.
    clock_.advance(14 * kMinuteMs + 1);
    EXPECT_EQ(attempt("owner@example.com", "secret12@", from).first, 200);
}

// An attempt refused for its account tried no password, so it is no failure of its caller's: one
// person retrying a locked account once locked everyone behind the same address out of every
// other account.
TEST_F(SignInLockTest, RetriesOfALockedAccountCostTheCallerNothingElsewhere) {
    signUpOwner("9000000086");
    const std::string from = "203.0.113.14";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(attempt("owner@example.com", "guess12@", from).first, 401);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(attempt("owner@example.com", "secret12@", from).first, 429);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(attempt("name" + std::to_string(i) + "@example.com", "guess12@", from).first, 401);
}

// A sign-in that succeeds is no failure of its caller's, and forgives none of the caller's
// failures on other names: a caller may sign in as often as it likes, and one that tried name
// after name is held to its limit all the same.
TEST_F(SignInLockTest, ASuccessNeitherCountsNorClearsTheCallersFailures) {
    signUpOwner("9000000084");
    const std::string from = "203.0.113.13";
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(attempt("name" + std::to_string(i) + "@example.com", "guess12@", from).first, 401);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(attempt("owner@example.com", "secret12@", from).first, 200) << i;
    EXPECT_EQ(attempt("name19@example.com", "guess12@", from).first, 401);
    EXPECT_EQ(attempt("owner@example.com", "secret12@", from).first, 429);
}

// The per-key counts of the open endpoints hold a bounded number of keys, and making room never
// looks at every key: 60 KB addresses, each new, once grew the count by a gigabyte.
TEST(AttemptLimitTest, KeysAreBoundedAndExpiredOnesGoFirst) {
    FixedClock clock(1000000);
    Clock::install(&clock);
    AttemptLimit limit(2, 1000, 100);
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(limit.admit("address-" + std::to_string(i)).has_value());
    EXPECT_EQ(limit.size(), 100u);
    // A key tried lately keeps its count while the least recently tried make room.
    EXPECT_FALSE(limit.admit("address-999").has_value());
    EXPECT_TRUE(limit.admit("address-999").has_value());
    clock.advance(1001);
    EXPECT_FALSE(limit.admit("fresh").has_value());
    EXPECT_EQ(limit.size(), 1u);
    Clock::install(nullptr);
}

// However long the keys, they take no more than the bytes the count may hold: the least recently
// tried make room.
TEST(AttemptLimitTest, LongKeysAreBoundedInBytes) {
    FixedClock clock(1000000);
    Clock::install(&clock);
    const std::size_t maxBytes = std::size_t{1} << 20;
    AttemptLimit limit(2, 1000, 100000, maxBytes);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(limit.admit(std::to_string(i) + std::string(60 * 1024, 'k')).has_value());
    }
    EXPECT_LE(limit.bytes(), maxBytes);
    EXPECT_GE(limit.bytes(), limit.size() * 2 * 60 * 1024);
    EXPECT_LT(limit.size(), 10u);
    // The one tried last keeps its count.
    const std::string last = "999" + std::string(60 * 1024, 'k');
    EXPECT_FALSE(limit.admit(last).has_value());
    EXPECT_TRUE(limit.admit(last).has_value());
    Clock::install(nullptr);
}

TEST_F(ServerAttackTest, OversizedAddressesAndBodiesOfManyValuesAreRefused) {
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        int status;
        const char* error;
    };
    std::string manyValues = "{\"changes\":[";
    for (int i = 0; i < 250000; ++i) manyValues += i ? ",{}" : "{}";
    manyValues += "]}";
    const Account a = account("wamiq", "9000000066");
    std::string accented;
    for (int i = 0; i < 43; ++i) accented += "\xC3\xA9";
    const Case cases[] = {
        {"an address no mailbox has", "auth/forgot-password",
         Json{{"email", std::string(15 * 1024, 'a') + "@example.com"}}.dump(), 400,
         "Enter a valid email address"},
        {"a longest valid address", "auth/forgot-password",
         Json{{"email", std::string(242, 'a') + "@example.com"}}.dump(), 200, ""},
        {"a body of a quarter million values", "sync/push", manyValues, 400, "The request body holds too many values"},
        // Each payload well within the allowance, together past it.
        {"payloads carried as text of a quarter million values", "sync/push",
         pushOfListPayloads(a.companyId, 500, 500), 413, "The request decodes to too many values"},
        // The body's own values and one payload, each within the allowance, together past it.
        {"a payload past what the body's own values left", "sync/push",
         pushOfListPayloads(a.companyId, 1, 30000, 150000), 413, "The request decodes to too many values"},
        // The sign-in form takes 255 characters; a longer name would only grow the counts.
        {"a name no account may have", "auth/login",
         Json{{"username", std::string(15 * 1024, 'n')}, {"password", "guess12@"}}.dump(), 400,
         "Username must be at most 255 characters"},
        {"a name just too long", "auth/login",
         Json{{"username", std::string(244, 'n') + "@example.com"}, {"password", "guess12@"}}.dump(), 400,
         "Username must be at most 255 characters"},
        {"a longest name, some characters of two bytes", "auth/login",
         Json{{"username", std::string(200, 'n') + accented + "@example.com"}, {"password", "guess12@"}}.dump(),
         401, "Invalid username or password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = postText(c.path, c.body, c.path == "sync/push" ? a.token : std::string());
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body.value("error", ""), c.error);
    }
}

}  // namespace
}  // namespace qv::test
