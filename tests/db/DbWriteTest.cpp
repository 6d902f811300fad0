/*
 * Checks that a write passed to DbWrite::run hands back the action's result and marks its company
 * for sync when the action returns, and that an action that throws leaves no mark. The fixture
 * installs a recording marker for the length of each test, so the tests can set the list of marked
 * companies beside the rows left in the category table.
 */
#include "db/DbWrite.h"

#include "base/AppError.h"
#include "db/DbError.h"
#include "TestDatabase.h"
#include "RecordingMarker.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

class DbWriteTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    test::RecordingMarker marker;

    void SetUp() override {
        files.seedCompany("c1");
        SyncDirtyMarker::install(&marker);
    }
    // The installed pointer refers to a member of this fixture, so it has to be taken out before
    // the fixture is destroyed.
    void TearDown() override { SyncDirtyMarker::install(nullptr); }

    Json category(const std::string& id, const std::string& name) {
        return {{"category_id", id}, {"company_id", "c1"}, {"category_name", name}, {"category_type", "ITEM"},
                {"created_at", 1},   {"updated_at", 1},    {"device_id", "dev"}};
    }
};

TEST_F(DbWriteTest, SuccessfulWritesMarkTheirCompanyAndReturnTheResult) {
    Database& db = files.db();
    std::int64_t changes = DbWrite::run("c1", [&] { return db.insert("category", category("k1", "A")); });
    EXPECT_EQ(changes, 1);
    DbWrite::run("c1", [&] { db.update("category", {{"category_name", "B"}}, "category_id = ?", {"k1"}); });
    EXPECT_EQ(marker.marked, (std::vector<std::string>{"c1", "c1"}));
}

TEST_F(DbWriteTest, RefusedActionRollsBackAndLeavesTheCompanyUnmarked) {
    Database& db = files.db();
    db.insert("category", category("k0", "Taken"));
    EXPECT_THROW(DbWrite::run("c1",
                              [&] {
                                  // k2 repeats the name of k0, so the second insert fails after
                                  // the first went through. The transaction must take k1 back as
                                  // well, which leaves the single row counted at the end.
                                  db.inTransaction([&](Txn& txn) {
                                      txn.insert("category", category("k1", "New"));
                                      txn.insert("category", category("k2", "Taken"));
                                  });
                              }),
                 DbError);
    EXPECT_THROW(DbWrite::run("c1", []() -> int { throw AppError("Line items cannot be empty"); }), AppError);

    EXPECT_TRUE(marker.marked.empty());
    EXPECT_EQ(db.query("SELECT category_id FROM category").size(), 1u);
}

TEST_F(DbWriteTest, WriteOnTheCallersTransactionMarksWithoutCommitting) {
    Database& db = files.db();
    {
        Txn txn(db);
        DbWrite::run("c1", [&] { txn.insert("category", category("k1", "A")); });
        // The mark is made as soon as the action returns, while the caller's transaction is still
        // open.
        EXPECT_EQ(marker.marked.size(), 1u);
    }  // the caller gave up: rolled back
    EXPECT_TRUE(db.query("SELECT category_id FROM category").empty());
}

}  // namespace
}  // namespace qv
