/*
 * Checks how config rows are read by category and how one value is updated, against a test
 * database seeded with two companies. The fixture installs a recording marker, a fixed clock and a
 * device id before each test, so an update's stamps can be compared with exact values. Rows go
 * straight into the table through addRow, and the repository's results are then read back either
 * through its own getter or by plain SQL.
 */
#include "db/masters/ConfigRepo.h"

#include "base/DeviceContext.h"
#include "support/FixedClock.h"
#include "db/DbWrite.h"
#include "TestDatabase.h"
#include "RecordingMarker.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

class ConfigRepoTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    test::RecordingMarker marker;
    FixedClock clock{5000};

    void SetUp() override {
        files.seedCompany("c1");
        files.seedCompany("c2");
        SyncDirtyMarker::install(&marker);
        Clock::install(&clock);
        DeviceContext::setDeviceId("this-machine");
    }
    void TearDown() override {
        // Both installed pointers refer to members of this fixture, so they are cleared before
        // those members are destroyed; otherwise later code could reach a dead marker or clock.
        SyncDirtyMarker::install(nullptr);
        Clock::install(nullptr);
    }

    // Rows start with updated_at 1, sync_version 3 and another device's id, so each stamp an
    // update writes differs from what was there.
    void addRow(const std::string& id, const std::string& company, const std::string& category,
                const std::string& key, int sortOrder, const std::string& value, int isDeleted = 0) {
        files.db().insert("config", {{"config_id", id},      {"company_id", company}, {"category", category},
                                     {"config_key", key},    {"label", key},          {"value_type", "text"},
                                     {"value", value},       {"sort_order", sortOrder}, {"created_at", 1},
                                     {"updated_at", 1},      {"sync_version", 3},     {"is_deleted", isDeleted},
                                     {"device_id", "other-machine"}});
    }
};

TEST_F(ConfigRepoTest, CategoryRowsOfTheCompanyComeInSortOrderDeletedOnesIncluded) {
    // Sort order 3 is inserted before 1, so returning rows in insertion order would fail.
    addRow("a", "c1", "invoice", "invoice_terms", 3, "Pay soon");
    addRow("b", "c1", "invoice", "invoice_prefix", 1, "INV", 1);
    addRow("c", "c1", "ui", "ui_theme_color", 2, "Blue");
    addRow("d", "c2", "invoice", "invoice_footer_text", 2, "Thanks");

    std::vector<ConfigModel> rows = ConfigRepo::getConfigByCategory("invoice", "c1");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, "invoice_prefix");
    EXPECT_EQ(rows[1].key, "invoice_terms");
    EXPECT_EQ(rows[1].value, "Pay soon");
    EXPECT_TRUE(ConfigRepo::getConfigByCategory("invoice' OR '1'='1", "c1").empty());
}

TEST_F(ConfigRepoTest, UpdateStampsTheRowWithThisMachineAndMarksTheCompany) {
    addRow("a", "c1", "invoice", "invoice_terms", 1, "old");
    addRow("b", "c2", "invoice", "invoice_terms", 1, "old");

    // Both companies hold the same key, so an update that matched on the key alone would also
    // change row b.
    ConfigRepo::updateValue("invoice_terms", "new", "c1");

    Json mine = *files.db().queryOne("SELECT * FROM config WHERE config_id = 'a'");
    EXPECT_EQ(mine["value"], "new");
    EXPECT_EQ(mine["updated_at"], 5000);
    EXPECT_EQ(mine["sync_version"], 4);
    EXPECT_EQ(mine["device_id"], "this-machine");
    Json other = *files.db().queryOne("SELECT * FROM config WHERE config_id = 'b'");
    EXPECT_EQ(other["value"], "old");
    EXPECT_EQ(other["device_id"], "other-machine");
    EXPECT_EQ(marker.marked, std::vector<std::string>{"c1"});
}

}  // namespace
}  // namespace qv
