/*
 * These tests drive the outbox that queues changed rows for syncing, working on a real SQLite file
 * with its triggers in place. Writes go to the party table by helper or raw SQL, the triggers
 * record them, and the tests read the queue back through SyncOutbox::pending. Reads join up with
 * markSent through change numbers, so the order of reading, writing again and marking matters.
 */
#include "TestDatabase.h"

#include "db/Txn.h"
#include "db/sync/SyncOutbox.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class SyncOutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.seedCompany("c1");
        // Seeding writes to tenant and company, which are watched tables themselves, so the queue
        // is emptied to start each test from nothing.
        db().execute("DELETE FROM sync_outbox");
    }
    Database& db() { return files.db(); }
    // Taking a DbSession lets the same helper write straight to the database or inside an open
    // transaction.
    void insertParty(DbSession& session, const std::string& id, Conflict conflict = Conflict::Abort) {
        session.insert("party",
                       Json{{"party_id", id}, {"company_id", "c1"}, {"party_name", "P " + id},
                            {"party_type", "Customer"}, {"party_mobile", "m-" + id}, {"created_at", 1}, {"device_id", "DEV"},
                            {"updated_at", 1}},
                       conflict);
    }
    std::vector<SyncOutbox::Pending> queued(std::int64_t after = 0) {
        return SyncOutbox::pending(db(), "party", "party_id", "t.company_id = ?", Json::array({"c1"}), after, 100);
    }
    std::vector<std::string> queuedIds() {
        std::vector<std::string> ids;
        for (const auto& entry : queued()) ids.push_back(entry.rowId);
        return ids;
    }

    TestDatabase files;
};

TEST_F(SyncOutboxTest, EverySynchronisedTableIsWatched) {
    std::vector<std::string> watched;
    for (const Json& row : db().query("SELECT tbl_name, COUNT(*) AS n FROM sqlite_master WHERE type = 'trigger' "
                                      "AND name LIKE 'sync_outbox_%' GROUP BY tbl_name ORDER BY tbl_name")) {
        EXPECT_EQ(row["n"], 3) << row["tbl_name"];
        watched.push_back(row["tbl_name"]);
    }
    // The query sorts by table name, so a newly watched table belongs at its alphabetical place
    // here.
    EXPECT_EQ(watched, (std::vector<std::string>{
                           "account", "bank_account", "category", "challan", "company", "config", "credit_debit_note",
                           "einvoice", "ewaybill", "financial_year", "invoice", "item", "line_item", "order_entry",
                           "party", "quo_proforma", "stock_transaction", "tenant", "transaction_line",
                           "transactions"}));
}

// Inserts and updates queue the row once, in change order, whatever conflict clause the writing
// statement carries (an outer OR IGNORE/OR REPLACE overrides the clauses inside a trigger).
TEST_F(SyncOutboxTest, WritesQueueEachRowOnceInChangeOrder) {
    insertParty(db(), "p1");
    insertParty(db(), "p2");
    insertParty(db(), "p1", Conflict::Replace);
    db().execute("INSERT OR IGNORE INTO party (party_id, company_id, party_name, party_type, party_mobile, "
                 "created_at, updated_at, device_id) VALUES ('p3', 'c1', 'P', 'Customer', 'm-p3', 1, 1, 'DEV')");
    db().execute("UPDATE OR IGNORE party SET party_name = 'Edited' WHERE party_id = 'p2'");
    // The queue goes p1, p2; replacing p1 gives p2, p1; p3 joins the end; editing p2 moves it
    // last, leaving p1, p3, p2.
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"p1", "p3", "p2"}));
    const auto entries = queued();
    EXPECT_EQ(entries.back().row["party_name"], "Edited");
    EXPECT_FALSE(entries.back().row.contains("sync_outbox_change_no"));

    db().execute("DELETE FROM party WHERE party_id = 'p3'");
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"p1", "p2"}));
}

TEST_F(SyncOutboxTest, SentEntriesGoUnlessTheRowChangedAgainMeanwhile) {
    insertParty(db(), "p1");
    insertParty(db(), "p2");
    // This snapshot keeps the change number p2 had before the update below.
    const auto read = queued();
    db().execute("UPDATE party SET party_name = 'Again' WHERE party_id = 'p2'");
    SyncOutbox::markSent(db(), "party", read.begin(), read.end());
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"p2"}));
    // The lower bound is exclusive: asking for entries after the last change number returns
    // nothing.
    EXPECT_TRUE(queued(queued().back().changeNo).empty());
}

TEST_F(SyncOutboxTest, WritesWhilePausedAreNotQueuedAndARollbackEndsThePause) {
    db().inTransaction([&](Txn& txn) {
        SyncOutbox::Paused fromServer(txn);
        insertParty(txn, "server");
    });
    EXPECT_TRUE(queuedIds().empty());
    try {
        db().inTransaction([&](Txn& txn) {
            SyncOutbox::Paused fromServer(txn);
            insertParty(txn, "lost");
            // The exception rolls back both the row and the pause, so the next insert must be
            // queued again.
            throw std::runtime_error("page failed");
        });
    } catch (const std::runtime_error&) {
    }
    insertParty(db(), "local");
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"local"}));
}

}  // namespace
}  // namespace qv::test
