/*
 * Exercises StorageService over an in-memory preference store, with a key file in a temporary
 * directory used to seal the token. Values go in and come out through the static functions, while
 * the tests also look into the store itself to see what was really written. The later tests follow
 * a session: applyLogin writes it with remember_me off, the caller turns remember_me on,
 * isLoggedIn then accepts it, and logout removes it. StorageService is static, so a store must be
 * installed before each test and taken out after it.
 */
#include "services/settings/StorageService.h"

#include "base/AppError.h"
#include "base/Uuid.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using qv::StorageService;

namespace {

class StorageServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-storage-" + qv::Uuid::randomV4());
        StorageService::install(
            prefs, std::make_shared<qv::FileKeySecretProtector>(dir / "token.key"));
    }
    void TearDown() override {
        StorageService::install(nullptr, nullptr);
        fs::remove_all(dir);
    }

    // Fills only the token and the user, the parts of a login reply that these tests vary.
    static qv::LoginResponse login(const std::string& token, qv::Json user) {
        return qv::LoginResponse{token, std::move(user)};
    }

    fs::path dir;
    // The test keeps its own handle to the store, so it can see raw values and plant bad ones
    // without going through StorageService.
    std::shared_ptr<qv::MemoryPreferenceStore> prefs = std::make_shared<qv::MemoryPreferenceStore>();
};

TEST_F(StorageServiceTest, FreshStoreHasNoSessionAndNoValues) {
    EXPECT_FALSE(StorageService::isLoggedIn());
    // A key that was never written reads as no value, which callers can tell apart from an empty
    // text, a zero or a false.
    for (const char* key : {"user_token", "tenant_id", "currentCompany", "device_id"})
        EXPECT_EQ(StorageService::getKey(key), std::nullopt) << key;
    EXPECT_EQ(StorageService::getInt("last_update_prompt"), std::nullopt);
    EXPECT_EQ(StorageService::getBool("remember_me"), std::nullopt);
}

TEST_F(StorageServiceTest, EachKindRoundTripsAndIsReplacedOrRemoved) {
    StorageService::addKey("selectedFyId", "fy-1");
    StorageService::addKey("selectedFyId", "fy-2");
    StorageService::addKey("selectedFY", R"({"id":"fy-2","name":"2025-26","status":"OPEN"})");
    StorageService::setInt("last_update_prompt", 1743996903123);
    // Zero is a real value here and must come back as 0, not as absent.
    StorageService::setInt("sync:lastPulledAt:c-1", 0);
    StorageService::setBool("sync:fullSyncInProgress:c-1", true);
    StorageService::addKey("sync:lastRowId:c-1", "row-9");
    StorageService::addKey("user_token", "tok");

    EXPECT_EQ(StorageService::getKey("selectedFyId"), "fy-2");
    EXPECT_EQ(StorageService::getKey("selectedFY"),
              R"({"id":"fy-2","name":"2025-26","status":"OPEN"})");
    EXPECT_EQ(StorageService::getInt("last_update_prompt"), 1743996903123);
    EXPECT_EQ(StorageService::getInt("sync:lastPulledAt:c-1"), 0);
    EXPECT_EQ(StorageService::getBool("sync:fullSyncInProgress:c-1"), true);
    EXPECT_EQ(StorageService::getKey("sync:lastRowId:c-1"), "row-9");
    EXPECT_EQ(StorageService::getKey("user_token"), "tok");
    // The token is the one value here that is stored in another form than given: getKey returns
    // "tok", but the store must not contain it in clear.
    EXPECT_NE(prefs->getString("user_token"), "tok");

    StorageService::remove("selectedFyId");
    // Removing a key that does not exist is allowed and does nothing.
    StorageService::remove("never-written");
    EXPECT_EQ(StorageService::getKey("selectedFyId"), std::nullopt);
    // The key exists but holds JSON text. Reading it as an integer throws, unlike a missing key,
    // which gives no value.
    EXPECT_THROW(StorageService::getInt("selectedFY"), qv::AppError);
}

TEST_F(StorageServiceTest, SessionCountsOnlyWhenCompleteAndRemembered) {
    // Each row spoils at most one thing in an otherwise complete session, so a wrong result points
    // to a single key.
    struct Case {
        const char* name;
        const char* blank;  // key left empty, or nullptr
        const char* missing;  // key not written, or nullptr
        std::optional<bool> rememberMe;
        bool expected;
    };
    const Case cases[] = {
        {"complete and remembered", nullptr, nullptr, true, true},
        {"remember_me absent", nullptr, nullptr, std::nullopt, false},
        {"remember_me false", nullptr, nullptr, false, false},
        {"user_id empty", "user_id", nullptr, true, false},
        {"user_token empty", "user_token", nullptr, true, false},
        {"company_id missing", nullptr, "company_id", true, false},
        {"tenant_id missing", nullptr, "tenant_id", true, false},
        {"user_token missing", nullptr, "user_token", true, false},
    };
    for (const Case& c : cases) {
        // A new store for each row, because values left from the row before would hide a missing
        // key. The key file stays the same, which does no harm since each token is sealed and read
        // within one row.
        prefs = std::make_shared<qv::MemoryPreferenceStore>();
        StorageService::install(prefs,
                                std::make_shared<qv::FileKeySecretProtector>(dir / "token.key"));
        for (const char* key : {"user_token", "tenant_id", "company_id", "user_id"}) {
            // The null check has to come first, as building a std::string from a null pointer is
            // undefined.
            if (c.missing && std::string(c.missing) == key) continue;
            StorageService::addKey(key, c.blank && std::string(c.blank) == key ? "" : "value");
        }
        // No value means the setting is not written at all, which must count the same as false.
        if (c.rememberMe) StorageService::setBool("remember_me", *c.rememberMe);
        EXPECT_EQ(StorageService::isLoggedIn(), c.expected) << c.name;
    }
}

TEST_F(StorageServiceTest, TokenThatCannotBeUnsealedIsNoSession) {
    StorageService::applyLogin(login("tok", {{"user_id", "u-1"}}), "t-1", "c-1");
    StorageService::setBool("remember_me", true);
    // Proves the session was valid beforehand, so the false result below is due to the replaced
    // token alone.
    ASSERT_TRUE(StorageService::isLoggedIn());

    prefs->setString("user_token", "tok");  // clear text written behind our back
    // A token that cannot be unsealed reads as absent and does not throw, so a damaged store leads
    // to a new login and not to an error.
    EXPECT_EQ(StorageService::getKey("user_token"), std::nullopt);
    EXPECT_FALSE(StorageService::isLoggedIn());
}

TEST_F(StorageServiceTest, ApplyLoginStoresTheSessionWithRememberMeOff) {
    // Turned on first to show that applyLogin switches it off itself, and does not merely leave it
    // unset.
    StorageService::setBool("remember_me", true);
    StorageService::applyLogin(login("access-123", {{"user_id", "u-1"}, {"tenant_id", "t-1"}}),
                               "t-1", "c-1");

    EXPECT_EQ(StorageService::getKey("tenant_id"), "t-1");
    EXPECT_EQ(StorageService::getKey("company_id"), "c-1");
    EXPECT_EQ(StorageService::getKey("user_id"), "u-1");
    EXPECT_EQ(StorageService::getBool("remember_me"), false);
    EXPECT_EQ(StorageService::getKey("user_token"), "access-123");
    // All the session keys are present, yet there is no session until the caller sets remember_me
    // after applyLogin. Setting it before would be lost.
    EXPECT_FALSE(StorageService::isLoggedIn());

    StorageService::setBool("remember_me", true);
    EXPECT_TRUE(StorageService::isLoggedIn());
}

TEST_F(StorageServiceTest, ApplyLoginWithoutTextUserIdFailsAfterTenantAndCompany) {
    // No user_id, a number and a null. The number 7 is not turned into the text "7"; it fails like
    // the others.
    for (const qv::Json& user : {qv::Json::object(), qv::Json{{"user_id", 7}},
                                 qv::Json{{"user_id", nullptr}}}) {
        prefs = std::make_shared<qv::MemoryPreferenceStore>();
        StorageService::install(prefs,
                                std::make_shared<qv::FileKeySecretProtector>(dir / "token.key"));
        EXPECT_THROW(StorageService::applyLogin(login("tok", user), "t-1", "c-1"), qv::AppError)
            << user.dump();
        // The tenant and company are written before the user id is checked and are not rolled
        // back. The token and remember_me come after the check, so a failed login cannot leave a
        // usable session.
        EXPECT_EQ(StorageService::getKey("tenant_id"), "t-1");
        EXPECT_EQ(StorageService::getKey("company_id"), "c-1");
        EXPECT_FALSE(prefs->contains("user_id"));
        EXPECT_FALSE(prefs->contains("user_token"));
        EXPECT_FALSE(prefs->contains("remember_me"));
    }
}

TEST_F(StorageServiceTest, LogoutRemovesTheSessionAndKeepsMachineState) {
    StorageService::applyLogin(login("tok", {{"user_id", "u-1"}}), "t-1", "c-1");
    StorageService::setBool("remember_me", true);
    StorageService::addKey("currentCompany", R"({"company_id":"c-1"})");
    StorageService::addKey("selectedFyId", "fy-1");
    StorageService::addKey("selectedFY", R"({"id":"fy-1"})");
    // From here on the values belong to the machine or to a company's sync progress and not to the
    // session, so logout must leave them alone.
    StorageService::addKey("device_id", "DESKTOP-ABC");
    StorageService::setInt("last_update_prompt", 5);
    StorageService::setInt("sync:lastPulledAt:c-1", 11);
    StorageService::addKey("sync:lastRowId:c-1", "r-1");
    StorageService::setInt("sync:lastPushedAt:c-1", 12);
    StorageService::setBool("sync:fullSyncInProgress:c-1", false);

    StorageService::logout();

    // Asks the store directly, because getKey also gives no value for a token that is there but
    // cannot be unsealed.
    for (const char* key :
         {"tenant_id", "company_id", "user_id", "remember_me", "user_token", "currentCompany"})
        EXPECT_FALSE(prefs->contains(key)) << key;
    EXPECT_FALSE(StorageService::isLoggedIn());
    EXPECT_EQ(StorageService::getKey("selectedFyId"), "fy-1");
    EXPECT_EQ(StorageService::getKey("selectedFY"), R"({"id":"fy-1"})");
    EXPECT_EQ(StorageService::getKey("device_id"), "DESKTOP-ABC");
    EXPECT_EQ(StorageService::getInt("last_update_prompt"), 5);
    EXPECT_EQ(StorageService::getInt("sync:lastPulledAt:c-1"), 11);
    EXPECT_EQ(StorageService::getKey("sync:lastRowId:c-1"), "r-1");
    EXPECT_EQ(StorageService::getInt("sync:lastPushedAt:c-1"), 12);
    EXPECT_EQ(StorageService::getBool("sync:fullSyncInProgress:c-1"), false);
}

}  // namespace
