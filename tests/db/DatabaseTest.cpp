/*
 * Pins down the contract of the database layer: how values are bound, how names are checked, what
 * write counts mean and how transactions behave. Statements run either on the shared Database or
 * on a Txn, and both can be passed as a DbSession. An open Txn holds the connection: its own
 * thread gets an error for going around it, while other threads wait. Leaving the scope without a
 * commit discards the work.
 */
#include "db/Database.h"

#include "base/AppError.h"
#include "db/DbError.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace qv {
namespace {

class DatabaseTest : public ::testing::Test {
protected:
    test::TestDatabase files;

    void SetUp() override { files.seedCompany("c1"); }

    Json category(const std::string& id, const std::string& name) {
        return {{"category_id", id}, {"company_id", "c1"}, {"category_name", name}, {"category_type", "ITEM"},
                {"created_at", 1},   {"updated_at", 1},    {"device_id", "dev"}};
    }

    // Taking a DbSession lets the tests count on the shared connection or within an open
    // transaction. The table name is joined into the SQL, so callers pass literals.
    std::int64_t count(DbSession& s, const std::string& table) {
        return s.queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }
};

TEST_F(DatabaseTest, TextWithQuotesAndWildcardsStaysData) {
    Database& db = files.db();
    const std::string hostile = "O'Brien \"50%\" _x'); DROP TABLE category; --";
    db.insert("category", category("k1", hostile));
    db.insert("category", category("k2", "Plain"));

    auto byName = db.query("SELECT category_id FROM category WHERE category_name = ?", {hostile});
    ASSERT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName[0]["category_id"], "k1");
    // A search for the literal "%" text finds only the row that contains it.
    auto like = db.query("SELECT category_id FROM category WHERE category_name LIKE ?", {"%50%%"});
    EXPECT_EQ(like.size(), 1u);
    // A single Json value in braces may be read as the value itself or as a one-element array,
    // depending on how the constructor is chosen; the query has to bind one parameter either way.
    Json id = "k2";
    EXPECT_EQ(db.query("SELECT 1 FROM category WHERE category_id = ?", {id}).size(), 1u);
    // A pair in double braces becomes a Json object, which selects binding by name instead of by
    // position.
    auto named = db.queryOne("SELECT category_name FROM category WHERE category_id = :id", {{"id", "k1"}});
    EXPECT_EQ(named->at("category_name"), hostile);
    EXPECT_EQ(count(db, "category"), 2);
}

TEST_F(DatabaseTest, RowsKeepColumnOrderAndTypes) {
    Database& db = files.db();
    Json row = *db.queryOne("SELECT 5 AS z, 'x' AS a, NULL AS m, 1.5 AS b");
    // The keys stand in SELECT order; a key-sorted object would print a, b, m, z.
    EXPECT_EQ(row.dump(), R"({"z":5,"a":"x","m":null,"b":1.5})");
}

// Table and column names cannot be bound as parameters, so they are matched against the schema
// before any SQL is run with them.
TEST_F(DatabaseTest, InsertAndUpdateCheckNamesAgainstTheSchema) {
    Database& db = files.db();
    Json bad = category("k1", "A");
    bad["category_name\" ) ; DROP TABLE company; --"] = "x";
    EXPECT_THROW(db.insert("category", bad), AppError);
    EXPECT_THROW(db.insert("no_such_table", category("k1", "A")), AppError);
    EXPECT_THROW(db.update("category", {{"nope", 1}}, "category_id = ?", {"k1"}), AppError);
    EXPECT_EQ(count(db, "company"), 1);
}

// The returned number is the rows written: 1 for a plain insert or a replace, 0 when Ignore keeps
// the existing row. Without a conflict rule the same key throws.
TEST_F(DatabaseTest, InsertConflictRules) {
    Database& db = files.db();
    EXPECT_EQ(db.insert("category", category("k1", "A")), 1);
    EXPECT_THROW(db.insert("category", category("k1", "B")), DbError);
    EXPECT_EQ(db.insert("category", category("k1", "B"), Conflict::Ignore), 0);
    EXPECT_EQ(db.queryOne("SELECT category_name FROM category")->at("category_name"), "A");
    EXPECT_EQ(db.insert("category", category("k1", "C"), Conflict::Replace), 1);
    EXPECT_EQ(db.queryOne("SELECT category_name FROM category")->at("category_name"), "C");

    EXPECT_EQ(db.update("category", {{"category_name", "D"}, {"sync_version", 2}}, "category_id = ?", {"k1"}), 1);
    // An update that matches no row is reported as 0, not as an error.
    EXPECT_EQ(db.update("category", {{"category_name", "E"}}, "category_id = ?", {"missing"}), 0);
    Json row = *db.queryOne("SELECT category_name, sync_version FROM category");
    EXPECT_EQ(row["category_name"], "D");
    EXPECT_EQ(row["sync_version"], 2);
}

// In order: two statements in one call, too few values, an object where a plain value is needed, a
// name the SQL does not have, and a name left without a value.
TEST_F(DatabaseTest, ProgrammingMistakesAreRefused) {
    Database& db = files.db();
    EXPECT_THROW(db.query("SELECT 1; SELECT 2"), std::logic_error);
    EXPECT_THROW(db.query("SELECT ? + ?", {1}), std::invalid_argument);
    EXPECT_THROW(db.query("SELECT ?", Json::array({Json::object()})), std::invalid_argument);
    EXPECT_THROW(db.query("SELECT :a", {{"b", 1}}), std::invalid_argument);
    EXPECT_THROW(db.query("SELECT :a, :b", {{"a", 1}}), std::invalid_argument);
}

TEST_F(DatabaseTest, TransactionCommitsOrRollsBackWhole) {
    Database& db = files.db();
    db.inTransaction([&](Txn& txn) { txn.insert("category", category("k1", "A")); });
    EXPECT_THROW(db.inTransaction([&](Txn& txn) {
        // This row is valid by itself; it has to vanish because the next insert fails in the same
        // transaction.
        txn.insert("category", category("k2", "B"));
        txn.insert("category", category("k3", "A"));  // same name: refused
    }),
                 DbError);
    {
        // Neither commit nor rollback is called, so the destructor must undo the insert.
        Txn abandoned(db);
        abandoned.insert("category", category("k4", "C"));
    }
    // The callback's result is passed back through inTransaction. Of the four inserts tried, k1
    // alone was committed, hence 1.
    int answer = db.inTransaction([&](Txn& txn) { return static_cast<int>(count(txn, "category")); });
    EXPECT_EQ(answer, 1);
}

// While a Txn is open, its thread must run everything through it. A query, an insert or a second
// Txn on the shared Database throws instead of waiting for a lock this thread holds itself. After
// the commit the Database works again and the finished Txn refuses use.
TEST_F(DatabaseTest, SharedConnectionInsideTransactionOnSameThreadFailsLoudly) {
    Database& db = files.db();
    Txn txn(db);
    EXPECT_THROW(db.query("SELECT 1"), std::logic_error);
    EXPECT_THROW(db.insert("category", category("k1", "A")), std::logic_error);
    EXPECT_THROW(Txn nested(db), std::logic_error);
    txn.commit();
    EXPECT_NO_THROW(db.query("SELECT 1"));
    EXPECT_THROW(txn.query("SELECT 1"), std::logic_error);
}

TEST_F(DatabaseTest, OtherThreadWaitsForTheOpenTransaction) {
    Database& db = files.db();
    std::atomic<bool> done{false};
    // Starts at -1 so that a read that never ran cannot pass for the expected count of 0.
    std::int64_t seen = -1;
    std::thread reader;
    {
        Txn txn(db);
        txn.insert("category", category("k1", "A"));
        reader = std::thread([&] {
            seen = count(db, "category");
            done = true;
        });
        // On one connection an unserialised read would see the uncommitted row; give it the chance.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(done.load());
        txn.rollback();
    }
    // Joined after the block, because the reader cannot finish until the transaction ends; joining
    // while it was open would hang. The join also makes it sound to read the non-atomic count.
    reader.join();
    EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace qv
