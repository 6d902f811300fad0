#include "db/StatementCache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace qv {
namespace {

class StatementCacheTest : public ::testing::Test {
protected:
    sqlite3* db = nullptr;

    void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK); }
    void TearDown() override {
        StatementCache::drop(db);
        sqlite3_close(db);
    }

    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        return statement;
    }

    // Prepares `sql` and gives it to the cache, as a statement does when it is done.
    sqlite3_stmt* use(const std::string& sql) {
        sqlite3_stmt* statement = prepare(sql);
        StatementCache::give(db, sql, statement);
        return statement;
    }
};

// A connection that has run many one-off texts (opening a file runs hundreds) still keeps the
// statements it runs over and over; the least recently used ones make room.
TEST_F(StatementCacheTest, StatementsRunAgainAreKeptAfterManyOneOffTexts) {
    use("SELECT 0 AS n");
    for (int i = 1; i <= 1000; ++i) use("SELECT " + std::to_string(i) + " AS n");

    sqlite3_stmt* posting = use("SELECT 'posting' AS n");
    EXPECT_EQ(StatementCache::take(db, "SELECT 'posting' AS n"), posting);
    EXPECT_EQ(StatementCache::take(db, "SELECT 0 AS n"), nullptr);
    sqlite3_stmt* recent = StatementCache::take(db, "SELECT 1000 AS n");
    ASSERT_NE(recent, nullptr);
    sqlite3_finalize(recent);
    sqlite3_finalize(posting);
}

TEST_F(StatementCacheTest, SecondStatementOfAKeptTextIsFinalizedNotKept) {
    sqlite3_stmt* kept = use("SELECT 1 AS n");
    use("SELECT 1 AS n");
    EXPECT_EQ(StatementCache::take(db, "SELECT 1 AS n"), kept);
    EXPECT_EQ(StatementCache::take(db, "SELECT 1 AS n"), nullptr);
    sqlite3_finalize(kept);
}

}  // namespace
}  // namespace qv
