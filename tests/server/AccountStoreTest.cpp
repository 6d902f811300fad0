#include "server/AccountStore.h"
#include "server/ServerDb.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// A sign-in checks the password outside the database lock (hashing is slow) and takes its token
// under it; a password reset may land in between.
TEST(AccountStoreTest, ATokenIsNeverIssuedForAPasswordThatHasChangedSinceItWasChecked) {
    ServerDb db(":memory:");
    AccountStore accounts(db, 1000, 24LL * 60 * 60 * 1000);
    const UserRecord user{"u1", "t1", "Asha", "asha@example.com", "9000000001"};
    accounts.createUser(user, accounts.hashPassword("old12345@"));

    const auto checked = accounts.credentialsFor("asha@example.com");
    ASSERT_TRUE(accounts.passwordMatches(checked, "old12345@"));
    accounts.setPassword(user.userId, accounts.hashPassword("new12345@"));
    EXPECT_FALSE(accounts.issueToken(*checked, "DESKTOP-1").has_value());

    const auto current = accounts.credentialsFor("9000000001");
    ASSERT_TRUE(accounts.passwordMatches(current, "new12345@"));
    const auto token = accounts.issueToken(*current, "DESKTOP-1");
    ASSERT_TRUE(token.has_value());
    const auto session = accounts.sessionForToken(*token);
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->userId, "u1");
}

}  // namespace
}  // namespace qv::test
