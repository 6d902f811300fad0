/*
 * Runs BankRepo against a database made anew for each test, to check which account counts as a
 * company's primary, which rows a change stamps and which companies it marks. The fixture seeds
 * companies x and y and installs a marker that records the marks. Tests write through BankRepo or
 * place rows with stored(), then read back through the repo or, as raw columns, through flags().
 */
#include "db/masters/BankRepo.h"

#include "base/DeviceContext.h"
#include "support/FixedClock.h"
#include "db/DbError.h"
#include "TestDatabase.h"
#include "RecordingMarker.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class BankRepoTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    test::RecordingMarker marker;

    void SetUp() override {
        files.seedCompany("x");
        files.seedCompany("y");
        // Installed after the seeding, so this marker records nothing of it. The global hook
        // points into the fixture, which is why TearDown clears it before the member is gone.
        SyncDirtyMarker::install(&marker);
    }
    void TearDown() override { SyncDirtyMarker::install(nullptr); }

    // Stored directly, so the rows keep the version and time given here.
    BankAccount stored(const std::string& id, const std::string& company, int primary, std::int64_t createdAt) {
        BankAccount a{.bankAccountId = id, .companyId = company, .displayName = id, .bankName = "Bank",
                      .accountNumber = "1", .ifsc = "IFSC0000001", .isPrimary = primary, .createdAt = createdAt,
                      .updatedAt = createdAt, .syncVersion = 1, .deviceId = "other-machine"};
        // Goes round BankRepo, so the marker's list stays as it was; the switching test counts on
        // that when it expects a single mark.
        files.db().insert("bank_account", a.toJson());
        return a;
    }

    // Rows are keyed by id and hold just the five selected columns. Tests compare whole rows, so a
    // column added here breaks them.
    Json flags() {
        Json out = Json::object();
        for (const auto& row : files.db().query(
                 "SELECT bank_account_id, is_primary, sync_version, updated_at, device_id FROM bank_account")) {
            out[row.at("bank_account_id").get<std::string>()] = row;
        }
        return out;
    }
};

TEST_F(BankRepoTest, FirstAccountBecomesPrimaryAndLaterOnesAreNot) {
    auto first = BankAccount::create({.companyId = "x", .displayName = "Main", .bankName = "Bank",
                                      .accountNumber = "1", .ifsc = "IFSC0000001", .isPrimary = 1});
    BankRepo::addBankAccount(first);
    BankRepo::setPrimaryAccount(first);
    auto second = BankAccount::create({.companyId = "x", .displayName = "Second", .bankName = "Bank",
                                       .accountNumber = "2", .ifsc = "IFSC0000001"});
    // Both accounts could be created within one clock tick; this keeps their times distinct.
    second.createdAt = first.createdAt + 1;
    BankRepo::addBankAccount(second);

    EXPECT_EQ(BankRepo::getPrimaryBankAccount("x")->bankAccountId, first.bankAccountId);
    auto all = BankRepo::getAllBankAccounts("x");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].displayName, "Second");
    EXPECT_EQ(all[1].isPrimary, 0);
    // One mark for each write: add, set primary, add.
    EXPECT_EQ(marker.marked, (std::vector<std::string>{"x", "x", "x"}));
}

TEST_F(BankRepoTest, SwitchingThePrimaryStampsOnlyTheRowsItChanges) {
    stored("A", "x", 1, 100);
    const BankAccount b = stored("B", "x", 0, 200);
    stored("C", "x", 0, 300);
    stored("Y", "y", 1, 400);
    // Device id and clock are process-wide, so both are put back before the assertions. The clock
    // is also a local, and must not stay installed once the test ends.
    const std::string previousDevice = DeviceContext::deviceId();
    DeviceContext::setDeviceId("this-machine");
    FixedClock clock(9000);
    Clock::install(&clock);
    BankRepo::setPrimaryAccount(b);
    Clock::install(nullptr);
    DeviceContext::setDeviceId(previousDevice);

    Json after = flags();
    EXPECT_EQ(after["A"], (Json{{"bank_account_id", "A"}, {"is_primary", 0}, {"sync_version", 2},
                                {"updated_at", 9000}, {"device_id", "this-machine"}}));
    EXPECT_EQ(after["B"], (Json{{"bank_account_id", "B"}, {"is_primary", 1}, {"sync_version", 2},
                                {"updated_at", 9000}, {"device_id", "this-machine"}}));
    // C was not primary before or after, and Y belongs to another company, so neither may gain a
    // version.
    EXPECT_EQ(after["C"]["sync_version"], 1);
    EXPECT_EQ(after["C"]["updated_at"], 300);
    EXPECT_EQ(after["Y"]["is_primary"], 1);
    EXPECT_EQ(after["Y"]["sync_version"], 1);
    EXPECT_EQ(BankRepo::getPrimaryBankAccount("x")->bankAccountId, "B");
    // Two rows of x changed, yet the company is marked once.
    EXPECT_EQ(marker.marked, std::vector<std::string>{"x"});
}

TEST_F(BankRepoTest, TwoPrimariesYieldTheNewestAndNoneYieldsNothing) {
    stored("old", "x", 1, 100);
    stored("new", "x", 1, 200);
    EXPECT_EQ(BankRepo::getPrimaryBankAccount("x")->bankAccountId, "new");
    EXPECT_FALSE(BankRepo::getPrimaryBankAccount("y").has_value());
    EXPECT_TRUE(BankRepo::getAllBankAccounts("y").empty());
}

TEST_F(BankRepoTest, RepeatedIdIsRefusedAndNotMarked) {
    const BankAccount a = stored("A", "x", 0, 100);
    EXPECT_THROW(BankRepo::addBankAccount(a), DbError);
    EXPECT_TRUE(marker.marked.empty());
}

}  // namespace
}  // namespace qv
