/*
 * Runs the sync service against a real local database and a scripted server, and checks what
 * leaves, what is stored and what is remembered in between. Local writes queue rows in
 * sync_outbox; a push sends them in pages and a pull applies the server's pages and moves a cursor
 * of stamp, table and row id. Pulled rows that clash with local data are kept aside and tried
 * again, while a malformed page is rolled back whole. A company with a zero pull stamp, or with an
 * unfinished download marked, goes through the full download instead. Part of that download runs
 * in the background, so tests wait for it before they look.
 */
#include "SyncTestSupport.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/Txn.h"
#include "db/sync/SyncHeldRows.h"
#include "db/ledger/TransactionRepo.h"
#include "services/clients/NetworkError.h"
#include "services/sync/SyncIssues.h"
#include "services/sync/SyncRowWriter.h"
#include "services/sync/SyncService.h"
#include "services/settings/SyncState.h"
#include "services/sync/TableMeta.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace qv::test {
namespace {

using Reply = ScriptedHttpClient;

// The base of the tests here: one machine with companies c1 and c2, and a server whose answer for
// a path is a handler that a test may replace.
class SyncServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.testDb().seedCompany("c1", "t1");
        machine.testDb().seedCompany("c2", "t1");
        // The seeded parents count as already on the server.
        machine.db().execute("DELETE FROM sync_outbox");
        // By default the server takes every push and names no refused rows.
        http.handlers["sync/push"] = [](const Json&) {
            return Reply::json(Json{{"success", true}, {"server_time", 1}, {"max_applied_updated_at", nullptr}});
        };
        // Queued pages are handed out in order. Once they are used up the answer is an empty page
        // without has_more, which ends a pull, so a test that queues nothing still gets a valid
        // reply.
        http.handlers["sync/pull"] = [this](const Json&) {
            if (pullReplies.empty()) return Reply::json(Json{{"changes", Json::array()}});
            Json next = pullReplies.front();
            pullReplies.pop_front();
            return Reply::json(next);
        };
    }
    // A background download may still be using the machine and the scripted server after the sync
    // call returned, so it must end before these members are destroyed.
    void TearDown() override { SyncService::waitForBackgroundDownloads(); }

    // Writes as a local edit does, so the row is queued for the next push. Passing a session lets
    // thousands of rows share one transaction.
    void insertParty(const std::string& company, const std::string& id, std::int64_t at, const std::string& device,
                     int version = 1, int deleted = 0, DbSession* session = nullptr) {
        Json row = partyRow(company, id, at, device, {}, version);
        row["is_deleted"] = deleted;
        (session ? *session : machine.db()).insert("party", row);
    }
    void insertAccount(const std::string& id, std::int64_t at, const std::string& device) {
        machine.db().insert("account", Json{{"account_id", id}, {"company_id", "c1"}, {"account_name", "Acc " + id},
                                            {"account_type", "Asset"}, {"created_at", at}, {"updated_at", at},
                                            {"device_id", device}});
    }
    // A row as a pulled page writes it.
    void storeFromServer(const Json& row) {
        machine.db().inTransaction([&](Txn& txn) { SyncRowWriter(txn).upsert(TableMeta::require("party"), row); });
    }
    // The number of changes in each push request since the calls were last cleared. An empty list
    // means no request was made at all, not a request without rows.
    std::vector<std::size_t> pushSizes() const {
        std::vector<std::size_t> sizes;
        for (const Json& body : http.bodiesOf("sync/push")) sizes.push_back(body["changes"].size());
        return sizes;
    }
    // A null Json stands for a row that is not in the table; a row marked deleted is still
    // returned.
    Json party(const std::string& id) {
        return machine.db().queryOne("SELECT * FROM party WHERE party_id = ?", Json::array({id})).value_or(Json());
    }
    // A change as the server's feed carries it, always from another device. The stamp given as
    // "at" is what the pull cursor moves to; the version decides whether the change replaces a
    // local row.
    static Json change(const std::string& table, const std::string& id, const std::string& op, std::int64_t at,
                       int version, Json payload = Json::object()) {
        return Json{{"table_name", table}, {"row_id", id},        {"operation", op},        {"payload", payload},
                    {"row_version", version}, {"device_id", "OTHER"}, {"created_at", 1}, {"updated_at", at}};
    }
    // Takes the change by value and returns the altered copy, so a shared payload such as f1 below
    // can be the base of several rows.
    static Json withMember(Json change, const char* member, Json value) {
        change[member] = std::move(value);
        return change;
    }
    // The mobile is derived from the id, so two payloads clash on it only where a test sets it on
    // purpose; a clash of names needs two equal names.
    static Json partyPayload(const std::string& id, const std::string& name) {
        return Json{{"party_id", id}, {"company_id", "c1"}, {"party_name", name}, {"party_mobile", "m-" + id},
                    {"created_at", 1}};
    }

    SyncMachine machine{"DEV"};
    ScriptedHttpClient http;
    std::deque<Json> pullReplies;
};

// Rows are read many pages at a time; every row of a large table goes exactly once, in order,
// also when rows sharing one time straddle the end of a read.
TEST_F(SyncServiceTest, PushOfMoreRowsThanOneReadSendsEachRowOnceInOrder) {
    constexpr int kRows = 5300;
    machine.db().inTransaction([&](Txn& txn) {
        // Ids run from p10000 to p15299, all five digits long, so their order as text is their
        // order as numbers. Seven rows in a row share a stamp, because i / 7 drops the remainder,
        // so a read has to continue by id within a stamp.
        for (int i = 0; i < kRows; ++i) {
            insertParty("c1", "p" + std::to_string(10000 + i), 1000 + i / 7, "DEV", 1, 0, &txn);
        }
    });

    SyncService().pushChanges("c1");

    std::vector<std::string> sent;
    for (const Json& body : http.bodiesOf("sync/push")) {
        EXPECT_LE(body["changes"].size(), static_cast<std::size_t>(SyncService::kPushPageSize));
        for (const Json& c : body["changes"]) {
            if (c["table_name"] == "party" && c["row_id"].get<std::string>().starts_with("p1")) sent.push_back(c["row_id"]);
        }
    }
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kRows));
    // Together with the count above this proves there is no gap, no repeat and no change of order
    // across the pages.
    for (int i = 0; i < kRows; ++i) ASSERT_EQ(sent[i], "p" + std::to_string(10000 + i)) << i;
    // The highest stamp sent: 5299 / 7 is 757, so 1757.
    EXPECT_EQ(SyncState::getLastPushedAt("c1"), 1000 + (kRows - 1) / 7);
}

TEST_F(SyncServiceTest, PushSendsThisCompanysLocalChangesOnceInFullPages) {
    constexpr std::size_t kPage = SyncService::kPushPageSize;
    machine.db().inTransaction([&](Txn& txn) {
        for (std::size_t i = 0; i < 2 * kPage + 50; ++i) {
            insertParty("c1", "p" + std::to_string(1000 + i), 1000 + static_cast<std::int64_t>(i), "DEV", 1, 0, &txn);
        }
    });
    // Two rows that must stay out of c1's push: one that came from the server and one of another
    // company.
    storeFromServer(partyRow("c1", "from-server", 9000, "OTHER"));
    insertParty("c2", "other-company", 2000, "DEV");
    // Written after the parties, in a table pushed before them.
    insertAccount("a1", 5000, "DEV");

    EXPECT_TRUE(SyncService().pushChanges("c1").isCompleted());

    // The account travels alone in the first request although it was written last: a table does
    // not share a page with the next one here. The 2 * kPage + 50 parties then fill two pages and
    // leave 50.
    EXPECT_EQ(pushSizes(), (std::vector<std::size_t>{1, kPage, kPage, 50}));
    for (const Json& body : http.bodiesOf("sync/push")) {
        EXPECT_EQ(body["company_id"], "c1");
        for (const Json& c : body["changes"]) {
            EXPECT_EQ(c["payload"]["company_id"], "c1");
            EXPECT_EQ(c["payload"]["device_id"], "DEV");
            EXPECT_EQ(c["device_id"], "DEV");
        }
    }
    // The highest stamp, not the last one sent: the account with 5000 left before the parties.
    EXPECT_EQ(SyncState::getLastPushedAt("c1"), 5000);

    // Sent rows are not sent again. An edit goes next time, however its stamp compares with the
    // stamps already sent (this machine's clock may be behind the others').
    http.calls.clear();
    SyncService().pushChanges("c1");
    EXPECT_TRUE(pushSizes().empty());
    // The stamp of 10 lies far below the 5000 already reached. The row must go all the same, since
    // the queue and not the stamp decides what is sent.
    machine.db().execute("UPDATE party SET party_name = 'Edited', updated_at = 10, sync_version = 2 "
                         "WHERE party_id = 'p1000'");
    SyncService().pushChanges("c1");
    ASSERT_EQ(pushSizes(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(http.bodiesOf("sync/push")[0]["changes"][0]["payload"]["party_name"], "Edited");
    // Sending the row stamped 10 does not pull the mark back.
    EXPECT_EQ(SyncState::getLastPushedAt("c1"), 5000);

    // The other company's row waited for its own push.
    http.calls.clear();
    SyncService().pushChanges("c2");
    ASSERT_EQ(pushSizes(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(http.bodiesOf("sync/push")[0]["changes"][0]["row_id"], "other-company");
}

// The screens and the scheduler start runs of their own: runs of one company wait for each other,
// so no two ever send the same queued rows side by side, and each row leaves once.
TEST_F(SyncServiceTest, RunsOfOneCompanyNeverOverlapAndEachRowLeavesOnce) {
    for (const char* id : {"a", "b", "c"}) insertParty("c1", id, 200, "DEV");
    // A pull stamp above zero makes sync() fetch pages; with zero it would begin the full
    // download.
    SyncState::setLastPulledAt("c1", 50);
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    // Counts the requests being served at the same moment. The pause of 50 ms holds a request open
    // long enough for a second run to show up if nothing kept it out.
    http.handlers["sync/push"] = [&](const Json&) {
        const int now = ++inside;
        // Raises the maximum without a lock: when another thread changed it first, the exchange
        // fails and reloads "seen", and the loop ends once the stored value is at least "now".
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        --inside;
        return Reply::json(Json{{"success", true}, {"server_time", 1}, {"max_applied_updated_at", nullptr}});
    };
    std::vector<std::thread> runs;
    std::atomic<int> completed{0};
    for (int i = 0; i < 4; ++i) {
        runs.emplace_back([&, i] {
            // Two threads run a whole sync and two run a push alone, so the runs must wait for
            // each other across both entry points.
            const SyncResult result = i % 2 ? SyncService().sync("c1") : SyncService().pushChanges("c1");
            completed += result.isCompleted();
        });
    }
    for (std::thread& run : runs) run.join();
    // A run that had to wait and then finds the queue empty still counts as completed.
    EXPECT_EQ(completed, 4);
    EXPECT_EQ(most, 1);
    std::multiset<std::string> sent;
    for (const Json& body : http.bodiesOf("sync/push")) {
        for (const Json& change : body["changes"]) sent.insert(change["row_id"].get<std::string>());
    }
    // A multiset, so a row sent twice would appear twice and fail the comparison.
    EXPECT_EQ(sent, (std::multiset<std::string>{"a", "b", "c"}));
}

// A failed run tells a person what kind of failure it was, never the server's or the database
// engine's own text; that stays in the reason, for the log.
TEST_F(SyncServiceTest, AFailedRunIsToldInWordsAndItsOwnTextIsKeptForTheLog) {
    // One way for a push to fail, with the sentence a person reads and a fragment of the text the
    // log must keep.
    struct Case {
        const char* what;
        std::function<HttpResponse(const Json&)> push;
        const char* shown;
        const char* logged;  // part of the reason kept for the log
    };
    // Three failures are answers that differ by status, and the fourth is an exception thrown in
    // place of an answer. The status is what chooses the sentence: the 503 text mentions the
    // database, yet the person reads that the server is busy.
    const Case cases[] = {
        {"server down", [](const Json&) { return Reply::json(Json{{"message", "SQLITE_BUSY: UPDATE rows"}}, 503); },
         "The server is busy or unavailable; try again later", "SQLITE_BUSY: UPDATE rows"},
        {"signed out", [](const Json&) { return Reply::json(Json{{"message", "token expired"}}, 401); },
         "The server did not accept this sign-in; sign in again", "token expired"},
        {"refused", [](const Json&) { return Reply::json(Json{{"message", "bad body"}}, 400); },
         "The server refused the changes (status 400)", "bad body"},
        {"no connection", [](const Json&) -> HttpResponse { throw NetworkError("Couldn't connect to server"); },
         "The server could not be reached; check the internet connection", "Couldn't connect to server"},
    };
    // One row serves all the cases, since a failed push leaves it in the queue.
    insertParty("c1", "p1", 200, "DEV");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        http.handlers["sync/push"] = c.push;
        const SyncResult result = SyncService().pushChanges("c1");
        EXPECT_FALSE(result.isCompleted());
        EXPECT_EQ(result.shown(), c.shown);
        EXPECT_NE(result.reason().find(c.logged), std::string::npos) << result.reason();
        try {
            result.throwIfFailed();
        } catch (const AppError& error) {
            EXPECT_STREQ(error.what(), c.shown);
        }
    }

    // Another program holds this computer's database past the wait: the push is told as such.
    http.handlers["sync/push"] = [](const Json&) {
        return Reply::json(Json{{"success", true}, {"server_time", 1}, {"max_applied_updated_at", nullptr}});
    };
    Database other(machine.testDb().filePath());
    // A second connection to the same file with an exclusive transaction, held to the end of the
    // test, stands in for the other program.
    Txn holding(other, Txn::Mode::Exclusive);
    const SyncResult busy = SyncService().pushChanges("c1");
    EXPECT_EQ(busy.shown(), "The data on this computer is in use by another run; try again in a moment");
    EXPECT_NE(busy.reason(), busy.shown());
}

TEST_F(SyncServiceTest, ARefusedPushSaysWhyAndKeepsItsRowsForTheNextRun) {
    SyncState::setLastPushedAt("c1", 100);
    // Stored as already deleted, so the push has to announce it as a DELETE.
    insertParty("c1", "p1", 200, "DEV", 1, 1);
    http.handlers["sync/push"] = [](const Json&) { return Reply::json(Json{{"message", "nope"}}, 500); };
    // Starts as completed on purpose: if the call threw and assigned nothing, the check for a
    // failed result would catch it.
    SyncResult result = SyncResult::completed();
    EXPECT_NO_THROW(result = SyncService().pushChanges("c1"));
    EXPECT_FALSE(result.isCompleted());
    EXPECT_EQ(result.reason(), "Sync failed: nope");
    // A push that failed as a whole leaves the mark at 100; it moves to the row's 200 once the
    // second push is taken.
    EXPECT_EQ(SyncState::getLastPushedAt("c1"), 100);
    const Json sent = http.bodiesOf("sync/push").at(0)["changes"][0];
    EXPECT_EQ(sent["operation"], "DELETE");

    http.handlers["sync/push"] = [](const Json&) {
        return Reply::json(Json{{"success", true}, {"server_time", 1}, {"max_applied_updated_at", nullptr}});
    };
    http.calls.clear();
    EXPECT_TRUE(SyncService().pushChanges("c1").isCompleted());
    EXPECT_EQ(pushSizes(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(SyncState::getLastPushedAt("c1"), 200);
}

// Two machines made the same party offline and the server took the other one first: this one's is
// refused alone. It stays here, marked with the reason, goes again with each push and never holds
// back the rows behind it; once renamed, it is taken and the mark goes.
TEST_F(SyncServiceTest, ARefusedRowStaysMarkedAndNeverHoldsBackTheRowsBehindIt) {
    for (const char* id : {"a", "b", "c"}) insertParty("c1", id, 200, "DEV");
    const std::string reason = "Another party already has party name \"Party b\"";
    // The handler reads this set by reference, so emptying it later makes the server accept the
    // row.
    std::set<std::string> refuse = {"b"};
    http.handlers["sync/push"] = [&](const Json& body) {
        Json refused = Json::array();
        for (const Json& change : body["changes"]) {
            if (refuse.count(change["row_id"])) {
                refused.push_back(Json{{"table_name", "party"}, {"row_id", change["row_id"]}, {"reason", reason}});
            }
        }
        return Reply::json(
            Json{{"success", true}, {"server_time", 1}, {"max_applied_updated_at", 5}, {"refused", refused}});
    };
    // The request itself succeeded, so the run is completed even though one row in it was refused.
    // The refusal is found in the issues list, not in the result.
    EXPECT_TRUE(SyncService().pushChanges("c1").isCompleted());
    const auto issues = SyncIssues::forCompany("c1");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].title, "Party \"Party b\"");
    EXPECT_EQ(issues[0].state, SyncIssues::kNotBackedUp);
    EXPECT_EQ(issues[0].reason, reason);

    // The next push sends the refused row alone, with a row written since.
    insertParty("c1", "d", 300, "DEV");
    http.calls.clear();
    SyncService().pushChanges("c1");
    const auto sent = http.bodiesOf("sync/push");
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> ids;
    for (const Json& change : sent[0]["changes"]) ids.push_back(change["row_id"]);
    // Rows a and c were taken and have left the queue; b is still in it and goes along with the
    // new d.
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "d"}));
    // Refused a second time, the row still has one entry, not two.
    EXPECT_EQ(SyncIssues::forCompany("c1").size(), 1u);

    machine.db().execute("UPDATE party SET party_name = 'Party b (2)', sync_version = 2 WHERE party_id = 'b'");
    refuse.clear();
    http.calls.clear();
    SyncService().pushChanges("c1");
    // With the row accepted, both its mark and its place in the queue go, so the push after this
    // one has nothing to send.
    EXPECT_EQ(pushSizes(), (std::vector<std::size_t>{1}));
    EXPECT_TRUE(SyncIssues::forCompany("c1").empty());
    http.calls.clear();
    SyncService().pushChanges("c1");
    EXPECT_TRUE(pushSizes().empty());
}

// The server may not check what it stores: a pulled row that this database refuses for a unique
// key or a reference is kept aside with the reason, the rest of the page is applied and the
// cursor moves on. It is stored at a later sync once the way is clear.
TEST_F(SyncServiceTest, APulledRowThisDatabaseCannotHoldIsKeptAsideAndTheRestApplied) {
    // Holds the name that "theirs" will bring; the mobiles differ, so the name is what clashes.
    machine.db().insert("party", partyRow("c1", "mine", 10, "DEV", "Ravi Traders"));
    SyncState::setLastPulledAt("c1", 50);
    // Refers to an account that is not here yet, so its first page cannot store it. It is kept
    // aside and has to be stored within the same sync, after the second page.
    Json orphan = partyPayload("orphan", "Orphan");
    orphan["account_id"] = "acc-later";
    pullReplies.push_back(Json{{"changes", Json::array({
        change("party", "theirs", "UPDATE", 60, 1, partyPayload("theirs", "Ravi Traders")),
        change("party", "orphan", "UPDATE", 61, 1, orphan),
        change("party", "other", "UPDATE", 62, 1, partyPayload("other", "Sita")),
    })}, {"has_more", true}});
    // The orphan's account comes on the next page.
    pullReplies.push_back(Json{{"changes", Json::array({change("account", "acc-later", "UPDATE", 63, 1,
        Json{{"company_id", "c1"}, {"account_name", "Later"}, {"account_type", "Asset"}, {"created_at", 1}})})}});
    EXPECT_TRUE(SyncService().sync("c1").isCompleted());
    EXPECT_EQ(party("other")["party_name"], "Sita");
    EXPECT_EQ(party("orphan")["account_id"], "acc-later");
    EXPECT_TRUE(party("theirs").is_null());
    // The cursor passes the row that was kept aside. The server will not send it again, so the
    // kept copy is what the later sync has to work from.
    EXPECT_EQ(SyncState::getLastPulledAt("c1"), 63);
    const auto issues = SyncIssues::forCompany("c1");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].title, "Party \"Ravi Traders\"");
    EXPECT_EQ(issues[0].state, SyncIssues::kNotStored);
    EXPECT_EQ(issues[0].reason, "Another party already has this party name");

    // Renamed here, the local party makes way, and the next sync stores the kept row.
    machine.db().execute("UPDATE party SET party_name = 'Ravi Traders (Pune)', sync_version = 2 WHERE party_id = 'mine'");
    // No page is queued now and the pull returns nothing, so "theirs" can have come only from the
    // rows kept aside.
    EXPECT_TRUE(SyncService().sync("c1").isCompleted());
    EXPECT_EQ(party("theirs")["party_name"], "Ravi Traders");
    EXPECT_TRUE(SyncIssues::forCompany("c1").empty());
}

// New rows are written many at a time; a page of more of them than one write takes, with a
// row this database refuses among them, a row met twice and an update of a local row between
// them, stores every other row, keeps the refused one aside and leaves the later version of the
// row met twice.
TEST_F(SyncServiceTest, ALargePageOfNewRowsIsStoredAroundTheRowItCannotHold) {
    machine.db().insert("party", partyRow("c1", "mine", 10, "DEV", "Ravi Traders"));
    machine.db().insert("party", partyRow("c1", "old", 10, "DEV", "Old Name"));
    // The two local rows count as sent, so the outbox check at the end looks at what the pull
    // wrote.
    machine.db().execute("DELETE FROM sync_outbox");
    SyncState::setLastPulledAt("c1", 50);
    Json changes = Json::array();
    std::int64_t at = 60;
    // The page has 153 changes: 150 new parties and three special ones. "theirs" wants the name
    // that "mine" holds, "old" is already stored here, and p95 comes a second time with version 2,
    // after p100.
    for (int i = 0; i < 150; ++i) {
        const std::string id = "p" + std::to_string(i);
        changes.push_back(change("party", id, "UPDATE", at++, 1, partyPayload(id, "Party " + id)));
        if (i == 70) changes.push_back(change("party", "theirs", "UPDATE", at++, 1, partyPayload("theirs", "Ravi Traders")));
        if (i == 90) changes.push_back(change("party", "old", "UPDATE", at++, 2, partyPayload("old", "New Name")));
        if (i == 100) changes.push_back(change("party", "p95", "UPDATE", at++, 2, partyPayload("p95", "Twice")));
    }
    pullReplies.push_back(Json{{"changes", changes}});
    EXPECT_TRUE(SyncService().sync("c1").isCompleted());

    // Ids starting with p are the 150 new parties; p95 counts once although it came twice, and
    // "mine", "old" and "theirs" do not match.
    EXPECT_EQ(machine.db().queryOne("SELECT count(*) AS n FROM party WHERE party_id LIKE 'p%'")->at("n"), 150);
    EXPECT_EQ(party("p149")["party_name"], "Party p149");
    EXPECT_EQ(party("p95")["party_name"], "Twice");
    EXPECT_EQ(party("p95")["sync_version"], 2);
    EXPECT_EQ(party("old")["party_name"], "New Name");
    // Its name was still taken when its row came: kept aside with the reason.
    EXPECT_TRUE(party("theirs").is_null());
    const auto issues = SyncIssues::forCompany("c1");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].reason, "Another party already has this party name");
    EXPECT_TRUE(machine.db().query("SELECT 1 FROM sync_outbox WHERE table_name = 'party'").empty());
}

// A pulled page goes in as a whole, the way the server checked it: rows that swap or pass round
// their unique values are stored together, and only what truly conflicts with a row of this
// machine is kept aside, with every pulled row that would take a value it keeps.
TEST_F(SyncServiceTest, APulledPageIsStoredAsAWholeAndOnlyTrueConflictsAreKeptAside) {
    using Mobiles = std::map<std::string, std::string>;
    // Each map goes from party id to mobile: what is stored here first, what the page brings and
    // what must be stored afterwards; the last member lists the ids kept aside.
    struct Case {
        const char* name;
        Mobiles local;
        Mobiles pulled;
        Mobiles expected;
        std::set<std::string> held;
    };
    // In the chain d3 wants TAKEN, which "mine" holds, so d3 keeps D3; d2 wanted D3 and has to
    // keep D2; d1 wanted D2 and keeps D1. One conflict thus holds back three rows. In the last
    // case the swap of e1 and e2 does not touch e3's values, so it goes through and e3 alone is
    // kept aside.
    const Case cases[] = {
        {"swap", {{"a1", "A1"}, {"a2", "A2"}}, {{"a1", "A2"}, {"a2", "A1"}}, {{"a1", "A2"}, {"a2", "A1"}}, {}},
        {"rotation", {{"b1", "B1"}, {"b2", "B2"}, {"b3", "B3"}}, {{"b1", "B2"}, {"b2", "B3"}, {"b3", "B1"}},
         {{"b1", "B2"}, {"b2", "B3"}, {"b3", "B1"}}, {}},
        {"swap whose first row meets this machine's own", {{"c1x", "C1"}, {"c2x", "C2"}},
         {{"c1x", "TAKEN"}, {"c2x", "C1"}}, {{"c1x", "C1"}, {"c2x", "C2"}}, {"c1x", "c2x"}},
        {"chain ending at this machine's own", {{"d1", "D1"}, {"d2", "D2"}, {"d3", "D3"}},
         {{"d1", "D2"}, {"d2", "D3"}, {"d3", "TAKEN"}}, {{"d1", "D1"}, {"d2", "D2"}, {"d3", "D3"}},
         {"d1", "d2", "d3"}},
        {"swap beside a row that conflicts", {{"e1", "E1"}, {"e2", "E2"}, {"e3", "E3"}},
         {{"e1", "E2"}, {"e2", "E1"}, {"e3", "TAKEN"}}, {{"e1", "E2"}, {"e2", "E1"}, {"e3", "E3"}}, {"e3"}},
    };
    // This row keeps TAKEN through all the cases. They share one database, which is why each case
    // has ids and mobiles of its own.
    Json mine = partyRow("c1", "mine", 10, "DEV");
    mine["party_mobile"] = "TAKEN";
    machine.db().insert("party", mine);
    std::int64_t at = 100;
    for (const Case& c : cases) {
        for (const auto& [id, mobile] : c.local) {
            Json row = partyRow("c1", id, 20, "OTHER");
            row["party_mobile"] = mobile;
            storeFromServer(row);
        }
        Json changes = Json::array();
        for (const auto& [id, mobile] : c.pulled) {
            Json payload = partyPayload(id, "Party " + id);
            payload["party_mobile"] = mobile;
            // The map is walked in id order, so the changes arrive in that order with rising
            // stamps. Version 2 marks them as newer than the rows stored above.
            changes.push_back(change("party", id, "UPDATE", ++at, 2, payload));
        }
        // Sets the cursor a little below the stamps of this page, and above zero so that no full
        // download starts.
        SyncState::setLastPulledAt("c1", at - 10);
        pullReplies.push_back(Json{{"changes", changes}});
        EXPECT_TRUE(SyncService().sync("c1").isCompleted()) << c.name;
        for (const auto& [id, mobile] : c.expected) EXPECT_EQ(party(id)["party_mobile"], mobile) << c.name << " " << id;
        std::set<std::string> held;
        for (const SyncHeldRows::Entry& entry : SyncHeldRows::forCompany(machine.db(), "c1")) {
            // Rows kept aside by earlier cases are still listed, so only the ids of this case are
            // compared.
            if (c.local.count(entry.rowId)) held.insert(entry.rowId);
        }
        EXPECT_EQ(held, c.held) << c.name;
    }

    // Rows kept aside one by one before are tried again as a whole.
    const Json f1 = withMember(partyPayload("f1", "Party f1"), "party_mobile", "F1");
    const Json f2 = withMember(partyPayload("f2", "Party f2"), "party_mobile", "F2");
    // The rows as they stand now: f1 with mobile F1 and f2 with F2.
    storeFromServer(withMember(withMember(f1, "device_id", "OTHER"), "updated_at", 20));
    storeFromServer(withMember(withMember(f2, "device_id", "OTHER"), "updated_at", 20));
    machine.db().inTransaction([&](Txn& txn) {
        // Builds the swapped pair by taking the other row's payload and putting back the row's own
        // id and name, so the mobile is what changes. Stored one at a time, either row would meet
        // the other's mobile; together they fit.
        for (const auto& [id, row] : {std::pair{"f1", f2}, std::pair{"f2", f1}}) {
            Json swapped = withMember(withMember(row, "party_id", id), "party_name", std::string("Party ") + id);
            swapped["sync_version"] = 2;
            swapped["updated_at"] = 30;
            swapped["device_id"] = "OTHER";
            swapped["is_deleted"] = 0;
            SyncHeldRows::hold(txn, "c1", "party", id, swapped, "UNIQUE constraint failed: party.company_id, party.party_mobile", 1);
        }
    });
    // No page is waiting, so this run has only the rows kept aside to work on.
    EXPECT_TRUE(SyncService().sync("c1").isCompleted());
    EXPECT_EQ(party("f1")["party_mobile"], "F2");
    EXPECT_EQ(party("f2")["party_mobile"], "F1");
    // Two from the case with c1x, three from the chain and one from the swap beside a conflict.
    EXPECT_EQ(SyncHeldRows::countFor(machine.db(), "c1"), 6);  // those of the cases above
}

// A pulled amount exactly at the ceiling is stored; one paisa above, in any form the server may
// send it, is kept aside with the reason in words and never stored wrapped.
TEST_F(SyncServiceTest, PulledAmountsBeyondTheCeilingAreKeptAsideWithTheReason) {
    SyncState::setLastPulledAt("c1", 50);
    // The ceiling is 10,000,000,000,000 paise. The text "100000000000.01e2" is 10,000,000,000,001,
    // one paisa above it, written as a decimal with an exponent. 9223372036854775808 is one more
    // than a signed 64-bit integer can hold, so a careless conversion would wrap it. The negative
    // value shows that the limit applies to the size, whatever the sign.
    const std::pair<const char*, Json> balances[] = {
        {"at", 10'000'000'000'000},
        {"above", 10'000'000'000'001},
        {"text", "100000000000.01e2"},
        {"beyond-64-bits", Json::parse("9223372036854775808")},
        {"negative", -10'000'000'000'001},
    };
    Json changes = Json::array();
    std::int64_t at = 60;
    for (const auto& [id, balance] : balances) {
        Json payload = partyPayload(id, std::string("Party ") + id);
        payload["opening_balance_paise"] = balance;
        changes.push_back(change("party", id, "UPDATE", at++, 1, payload));
    }
    // A case passes the figures it is about and the rest is filled in here. The update overwrites
    // equal members, so a case cannot change the common ones through its figures.
    const auto item = [](const std::string& id, const std::string& name, Json figures) {
        figures.update(Json{{"item_id", id}, {"company_id", "c1"}, {"item_name", name}, {"item_type", "Product"},
                            {"item_code", id}, {"base_unit", "Piece"}, {"sale_price_paise", 100},
                            {"purchase_price_paise", 60}, {"gst_category", "GST_18"}, {"created_at", 1}});
        return figures;
    };
    changes.push_back(change("item", "stock", "UPDATE", at, 1, item("stock", "Rice", {{"opening_stock", "1000000000.001"}})));
    changes.push_back(change("item", "off", "UPDATE", at, 1,
                             item("off", "Discounted", {{"discount_type", "AMOUNT"}, {"discount_value", 10'000'000'000'001}})));
    // The cess rate of 29001 is refused, while the "kept" item with 29000 is stored, so the limit
    // itself is still allowed.
    changes.push_back(change("item", "taxed", "UPDATE", at, 1, item("taxed", "Taxed", {{"cess_rate", 29001}})));
    changes.push_back(change("item", "kept", "UPDATE", at, 1, item("kept", "Kept", {{"gst_rate", 4000}, {"cess_rate", 29000}})));
    // Refers to the item "kept", which is stored from the same page and gives the movement its
    // title. Its quantity is beyond the limit on the negative side.
    changes.push_back(change("stock_transaction", "moved", "UPDATE", at, 1,
                             Json{{"item_id", "kept"}, {"company_id", "c1"}, {"qty", "-1000000000.001"},
                                  {"doc_type", "ADJUSTMENT"}, {"doc_date", 1}, {"unit_rate_paise", 60},
                                  {"unit_amount_paise", 60}, {"created_at", 1}}));
    pullReplies.push_back(Json{{"changes", changes}});
    EXPECT_TRUE(SyncService().sync("c1").isCompleted());
    EXPECT_EQ(party("at")["opening_balance_paise"], 10'000'000'000'000);
    // Three titles have a reason of their own; the other five issues, four parties and the
    // discounted item, share "Amount is too large".
    const std::map<std::string, std::string> otherReasons = {
        {"Item \"Rice\"", "Quantity is too large"},
        {"Stock movement of item \"Kept\"", "Quantity is too large"},
        {"Item \"Taxed\"", "Tax rate is out of range"},
    };
    const auto issues = SyncIssues::forCompany("c1");
    // Four parties, three items and one stock movement.
    ASSERT_EQ(issues.size(), 8u);
    for (const auto& issue : issues) {
        EXPECT_EQ(issue.state, SyncIssues::kNotStored) << issue.title;
        const auto other = otherReasons.find(issue.title);
        EXPECT_EQ(issue.reason, other == otherReasons.end() ? "Amount is too large" : other->second) << issue.title;
    }
    for (const char* id : {"above", "text", "beyond-64-bits", "negative"}) EXPECT_TRUE(party(id).is_null()) << id;
    const auto stored = [this](const char* table, const char* key, const char* id) {
        return machine.db().queryOne(std::string("SELECT 1 FROM ") + table + " WHERE " + key + " = ?",
                                     Json::array({id})).has_value();
    };
    EXPECT_TRUE(stored("item", "item_id", "kept"));
    for (const char* id : {"stock", "off", "taxed"}) EXPECT_FALSE(stored("item", "item_id", id)) << id;
    EXPECT_FALSE(stored("stock_transaction", "stock_transaction_id", "moved"));
}

// A run that did not complete says so, with its reason: the scheduler then keeps the company
// queued for a retry, and a person is told "Sync failed" instead of being told it is done.
TEST_F(SyncServiceTest, ASyncRunSaysWhetherItCompleted) {
    struct Case {
        const char* what;
        int pushStatus;
        int pullStatus;
        const char* reason;  // empty when the run completed
    };
    const Case cases[] = {
        {"all accepted", 200, 200, ""},
        {"push refused", 500, 200, "Sync failed: server status 500"},
        {"pull refused", 200, 503, "Pull failed: 503"},
    };
    for (const Case& c : cases) {
        // A new row for each case, so that there is something to push. The one refused with status
        // 500 stays queued and goes along with the next case's row.
        insertParty("c1", std::string("row-") + c.what, 200, "DEV");
        SyncState::setLastPulledAt("c1", 50);
        // The refusal has an empty body, so the reason falls back to the status: "Sync failed:
        // server status 500".
        http.handlers["sync/push"] = [&c](const Json&) {
            return Reply::json(c.pushStatus == 200 ? Json{{"success", true}, {"server_time", 1},
                                                          {"max_applied_updated_at", nullptr}}
                                                    : Json::object(),
                               c.pushStatus);
        };
        http.handlers["sync/pull"] = [&c](const Json&) {
            return Reply::json(Json{{"changes", Json::array()}}, c.pullStatus);
        };
        const SyncResult result = SyncService().sync("c1");
        // An empty expected reason stands for a completed run, and such a run must also report an
        // empty reason.
        EXPECT_EQ(result.isCompleted(), std::string(c.reason).empty()) << c.what;
        EXPECT_EQ(result.reason(), c.reason) << c.what;
    }
    // A company whose first download cannot start.
    SyncState::setLastPulledAt("c1", 0);
    const SyncResult result = SyncService().sync("c1");
    EXPECT_FALSE(result.isCompleted());
    EXPECT_FALSE(result.reason().empty());
}

// Rows written from a pulled page are the server's: they are not pushed back, and a local change
// that a newer version from the server replaced is no longer sent; an older one does not replace
// it, so it still goes.
TEST_F(SyncServiceTest, PulledRowsAreNotPushedBackAndOvertakenChangesAreDropped) {
    insertParty("c1", "overtaken", 10, "DEV", 1);
    // Version 3 here against version 2 from the server: the local change is newer and must survive
    // the pull. "overtaken" has 1 against 2 and gives way.
    insertParty("c1", "kept", 10, "DEV", 3);
    SyncState::setLastPulledAt("c1", 50);
    // The push fails first, so both local rows are still queued when the page is applied.
    http.handlers["sync/push"] = [](const Json&) { return Reply::json(Json::object(), 503); };
    pullReplies.push_back(Json{{"changes", Json::array({
        change("party", "overtaken", "UPDATE", 100, 2, partyPayload("overtaken", "Theirs")),
        change("party", "kept", "UPDATE", 100, 2, partyPayload("kept", "Older")),
        change("party", "new", "UPDATE", 100, 1, partyPayload("new", "New")),
    })}});
    // The run is reported as failed because of the push, yet its pull was carried out, as the next
    // two checks show.
    EXPECT_FALSE(SyncService().sync("c1").isCompleted());
    EXPECT_EQ(party("overtaken")["party_name"], "Theirs");
    EXPECT_EQ(party("kept")["party_name"], "Party kept");

    http.handlers["sync/push"] = [](const Json&) {
        return Reply::json(Json{{"success", true}, {"server_time", 1}, {"max_applied_updated_at", nullptr}});
    };
    http.calls.clear();
    EXPECT_TRUE(SyncService().pushChanges("c1").isCompleted());
    ASSERT_EQ(pushSizes(), (std::vector<std::size_t>{1}));
    // "overtaken" has left the queue, since its local edit no longer exists, and "new" never
    // entered it.
    EXPECT_EQ(http.bodiesOf("sync/push")[0]["changes"][0]["row_id"], "kept");
}

// A local edit (version 3) whose push failed meets pulled changes of the row: only a higher
// version replaces it; a delete obeys the same rule as an edit, and nothing lowers a version.
TEST_F(SyncServiceTest, APulledChangeNeverOverridesANewerQueuedEdit) {
    struct Case {
        const char* operation;
        int version;
        bool replaces;
    };
    // Around the local version 3: one lower, equal and one higher, each as an edit and as a
    // delete. An equal version loses here because the edit is still waiting to be sent; for a row
    // already sent it wins, as the next test shows.
    const Case cases[] = {{"DELETE", 2, false}, {"UPDATE", 2, false}, {"DELETE", 3, false},
                          {"UPDATE", 3, false}, {"DELETE", 4, true},  {"UPDATE", 4, true}};
    // Keeps the local edits queued; a push that succeeded would empty the queue before the pull.
    http.handlers["sync/push"] = [](const Json&) { return Reply::json(Json::object(), 503); };
    SyncState::setLastPulledAt("c1", 50);
    // Rises through the cases, so each page lies beyond the cursor that the one before it left.
    std::int64_t at = 100;
    for (const Case& c : cases) {
        const std::string id = std::string("p-") + c.operation + std::to_string(c.version);
        SCOPED_TRACE(id);
        insertParty("c1", id, 10, "DEV", 3);
        // Gives the local row a name that tells it apart from the server's. The version is not
        // touched and stays at 3.
        machine.db().execute("UPDATE party SET party_name = ? WHERE party_id = ?", Json::array({"Mine " + id, id}));
        pullReplies.push_back(Json{{"changes", Json::array({change("party", id, c.operation, ++at, c.version,
                                                                   partyPayload(id, "Theirs " + id))})}});
        EXPECT_FALSE(SyncService().sync("c1").isCompleted());
        const Json row = party(id);
        const bool deleted = std::string(c.operation) == "DELETE";
        // A delete that wins brings the row as the server holds it.
        EXPECT_EQ(row["party_name"], (c.replaces ? "Theirs " : "Mine ") + id);
        EXPECT_EQ(row["is_deleted"], c.replaces && deleted ? 1 : 0);
        EXPECT_EQ(row["sync_version"], c.replaces ? c.version : 3);
        // Exactly one entry although the row was both inserted and updated: the queue holds a row
        // once, not once per write. The count query returns a row even when nothing matches, so
        // reading it is sound.
        const bool queued = machine.db()
                                .queryOne("SELECT COUNT(*) AS n FROM sync_outbox WHERE row_id = ?", Json::array({id}))
                                ->at("n") == 1;
        EXPECT_EQ(queued, !c.replaces);
    }
}

TEST_F(SyncServiceTest, PulledChangesApplyByVersionParentsFirst) {
    // The default server accepts the push, so these three rows are no longer queued when the page
    // is applied. That is why a pulled change of equal version may replace "equal" and bring
    // "deleted" back, while "older" keeps its 3 against 2.
    insertParty("c1", "older", 10, "DEV", 3);
    insertParty("c1", "equal", 10, "DEV", 3);
    insertParty("c1", "deleted", 10, "DEV", 2, 1);
    SyncState::setLastPulledAt("c1", 50);
    Json withAccount = partyPayload("fresh", "Fresh");
    withAccount["account_id"] = "acc-new";
    // Values of other types than the columns hold: true has to be stored as 1 and the array as its
    // JSON text.
    withAccount["opening_balance_paise"] = true;
    withAccount["additional_fields"] = Json::array({"a", 1});
    pullReplies.push_back(Json{{"changes", Json::array({
        change("party", "older", "UPDATE", 100, 2, partyPayload("older", "Stale")),
        change("party", "equal", "UPDATE", 101, 3, partyPayload("equal", "Same version wins")),
        change("party", "deleted", "UPDATE", 102, 2, partyPayload("deleted", "Back")),
        change("party", "ghost", "DELETE", 103, 4),
        change("party", "fresh", "UPDATE", 104, 1, withAccount),
        // The party above needs this account; it comes later in the page and later in time.
        change("account", "acc-new", "UPDATE", 105, 1,
               Json{{"company_id", "c1"}, {"account_name", "New"}, {"account_type", "Asset"}, {"created_at", 1}}),
    })}});

    SyncService().sync("c1");

    EXPECT_EQ(party("older")["party_name"], "Party older");
    EXPECT_EQ(party("equal")["party_name"], "Same version wins");
    EXPECT_EQ(party("equal")["device_id"], "OTHER");
    EXPECT_EQ(party("deleted")["is_deleted"], 0);
    EXPECT_EQ(party("deleted")["party_name"], "Back");
    // A delete for a row this machine never had creates nothing.
    EXPECT_TRUE(party("ghost").is_null());
    EXPECT_EQ(party("fresh")["opening_balance_paise"], 1);
    EXPECT_EQ(party("fresh")["additional_fields"], R"(["a",1])");
    EXPECT_EQ(party("fresh")["sync_version"], 1);
    // The cursor takes the last change of the page, the account stamped 105, even though that
    // account has to be written before the party that refers to it.
    EXPECT_EQ(SyncState::getLastPulledAt("c1"), 105);
    EXPECT_EQ(SyncState::getLastRowId("c1"), "acc-new");
    EXPECT_EQ(SyncState::getLastTableName("c1"), "account");
    EXPECT_EQ(http.bodiesOf("sync/pull").size(), 1u);  // no has_more: one page
}

TEST_F(SyncServiceTest, PullAsksAgainOnlyWhenHasMoreIsExactlyTrue) {
    struct Case { Json hasMore; std::size_t pulls; };
    // The text "true" and the number 1 do not count as true. Null stands for a reply without the
    // member.
    for (const Case& c : {Case{true, 2}, Case{"true", 1}, Case{1, 1}, Case{nullptr, 1}}) {
        http.calls.clear();
        pullReplies.clear();
        SyncState::setLastPulledAt("c1", 50);
        // The round before moved the cursor; without this the next one would start with its row
        // id.
        SyncState::setLastRowId("c1", std::nullopt);
        // A delete of an unknown row moves the cursor but stores nothing, so the rounds do not
        // affect each other's data.
        Json first{{"changes", Json::array({change("party", "p", "DELETE", 60, 1)})}};
        if (!c.hasMore.is_null()) first["has_more"] = c.hasMore;
        pullReplies.push_back(first);
        pullReplies.push_back(Json{{"changes", Json::array({change("party", "q", "DELETE", 70, 1)})}});
        SyncService().sync("c1");
        const auto pulls = http.bodiesOf("sync/pull");
        ASSERT_EQ(pulls.size(), c.pulls) << c.hasMore.dump();
        if (pulls.size() == 2) {
            // The second request continues from the last change of the first page: stamp 60, row
            // p.
            EXPECT_EQ(pulls[1]["last_pulled_at"], 60);
            EXPECT_EQ(pulls[1]["last_row_id"], "p");
        }
    }
}

TEST_F(SyncServiceTest, APageThatCannotBeAppliedIsRolledBackAndFetchedAgain) {
    const std::size_t partyColumns = machine.db().columnsOf("party").size();
    Json hostile = partyPayload("bad", "Bad");
    hostile["party_name\" = 'x'; DROP TABLE party; --"] = "boom";
    // Each of these fails the whole page, unlike a clash on a unique key or a reference, which
    // sets one row aside. They are a member that is no column and carries SQL in its name, a table
    // that does not exist, a required value left out and two members of the wrong type.
    const std::vector<Json> badChanges = {
        change("party", "bad", "UPDATE", 90, 1, hostile),
        change("no_such_table", "x", "UPDATE", 90, 1, Json{{"a", 1}}),
        change("party", "bad", "UPDATE", 90, 1, Json{{"party_name", "No mobile"}}),  // fails NOT NULL
        // Members of another type than the record's fail the page instead of being dropped.
        withMember(change("party", "good", "UPDATE", 90, 2, partyPayload("good", "Good")), "row_version", "2"),
        withMember(change("party", "good", "DELETE", 90, 2), "device_id", 7),
    };
    for (const Json& bad : badChanges) {
        http.calls.clear();
        pullReplies.clear();
        SyncState::setLastPulledAt("c1", 50);
        // The sound change comes first, so it may already be written when the bad one fails;
        // finding no "good" row afterwards shows that the transaction was undone.
        pullReplies.push_back(Json{{"changes", Json::array({change("party", "good", "UPDATE", 80, 1,
                                                                   partyPayload("good", "Good")),
                                                            bad})},
                                   {"has_more", true}});
        // Fetched ahead while the failing page is applied, and thrown away with it.
        pullReplies.push_back(Json{{"changes", Json::array({change("party", "later", "UPDATE", 95, 1,
                                                                   partyPayload("later", "Later"))})},
                                   {"has_more", false}});
        SyncService().sync("c1");
        EXPECT_TRUE(party("good").is_null()) << bad.dump();
        EXPECT_TRUE(party("later").is_null()) << bad.dump();
        // The cursor is unmoved, so the next sync asks for the same page again.
        EXPECT_EQ(SyncState::getLastPulledAt("c1"), 50);
        // One request for the failing page and at most one made ahead of it; the failure stops the
        // pull there.
        EXPECT_LE(http.bodiesOf("sync/pull").size(), 2u);
    }
    // The SQL in the member name was not run: the table still exists with as many columns as
    // before.
    EXPECT_EQ(machine.db().columnsOf("party").size(), partyColumns);
}

// The feed is ordered by stamp, then table, then row id; the cursor follows that order and keeps
// the table, and a cursor stored without one asks again from the start of its stamp.
TEST_F(SyncServiceTest, ThePullCursorCarriesTheTableOfItsLastChange) {
    SyncState::setLastPulledAt("c1", 50);
    SyncState::setLastRowId("c1", "x");
    // Both changes have stamp 60. In the feed's order "account" comes before "party", so the
    // cursor has to stop at party a, although zz is listed last and is the greater row id.
    pullReplies.push_back(Json{{"changes", Json::array({change("party", "a", "DELETE", 60, 1),
                                                        change("account", "zz", "DELETE", 60, 1)})},
                               {"has_more", true}});
    SyncService().sync("c1");
    const auto pulls = http.bodiesOf("sync/pull");
    ASSERT_EQ(pulls.size(), 2u);
    // The stored cursor has a row id but no table, so the table goes out empty.
    EXPECT_EQ(pulls[0]["last_table_name"], "");
    EXPECT_EQ(pulls[0]["last_row_id"], "x");
    EXPECT_EQ(pulls[1]["last_pulled_at"], 60);
    EXPECT_EQ(pulls[1]["last_table_name"], "party");
    EXPECT_EQ(pulls[1]["last_row_id"], "a");
    EXPECT_EQ(machine.prefs().getString("sync:lastTableName:c1"), "party");
}

// Large downloads wrote a log line for every row; a page now logs one line.
TEST_F(SyncServiceTest, APulledPageLogsOneLine) {
    AppLogger::init(machine.testDb().folder());
    SyncState::setLastPulledAt("c1", 50);
    for (int page = 0; page < 2; ++page) {
        Json changes = Json::array();
        // Odd rows are deletes of unknown parties and even ones are stored, so both kinds of
        // change are covered by the count of lines.
        for (int i = 0; i < 300; ++i) {
            const std::string id = "p" + std::to_string(page * 1000 + i);
            changes.push_back(change("party", id, i % 2 ? "DELETE" : "UPDATE", 60 + page, 1, partyPayload(id, id)));
        }
        pullReplies.push_back(Json{{"changes", changes}, {"has_more", page == 0}});
    }
    SyncService().sync("c1");
    // The path is read while the logger is still running, and the file is opened after logging has
    // ended.
    const auto file = AppLogger::currentFile();
    AppLogger::shutdown();
    std::ifstream in(file);
    int lines = 0;
    for (std::string line; std::getline(in, line);) lines += line.find("Sync") != std::string::npos ? 1 : 0;
    // p1000 is on the second page, so this shows that both pages were applied; a pull that stopped
    // early would also have logged little.
    EXPECT_EQ(party("p1000")["party_name"], "p1000");
    // Two pages give two lines, which leaves room for two more about the run; a line per row would
    // give hundreds.
    EXPECT_LE(lines, 4);
}

// A receipt and a note of April name a March invoice by its id. Pulled ahead of the invoice, on
// an earlier page, they settle it as soon as it arrives, exactly as when it came first.
TEST_F(SyncServiceTest, SettlementsPulledAheadOfTheInvoiceTheyNameCountOnceItArrives) {
    const auto row = [](const std::string& table, const std::string& id, std::int64_t at, Json payload) {
        payload["company_id"] = "c1";
        payload["created_at"] = 1;
        return change(table, id, "UPDATE", at, 1, std::move(payload));
    };
    // The voucher number is the id itself. The reference differs by use: the sale voucher names
    // the invoice by its number, the receipt and the credit note by its id.
    const auto voucher = [&](const std::string& id, std::int64_t at, const char* fy, const char* type,
                             const std::string& ref, std::int64_t date) {
        return row("transactions", id, at,
                   Json{{"fy_id", fy}, {"voucher_no", id}, {"invoice_ref_no", ref}, {"transaction_type", type},
                        {"transaction_date", date}});
    };
    // One side of a voucher. The party account is set on AR1 legs alone, since AR1 is the account
    // that belongs to the party.
    const auto leg = [&](const std::string& id, std::int64_t at, const std::string& voucherId, const char* account,
                         std::int64_t debit, std::int64_t credit) {
        Json payload{{"transaction_id", voucherId}, {"account_id", account}, {"debit_paise", debit},
                     {"credit_paise", credit}};
        if (std::string(account) == "AR1") payload["party_account_id"] = "AR1";
        return row("transaction_line", id, at, payload);
    };
    // The two dates fall on either side of the year's end seeded below, at 1711909799999, so the
    // invoice belongs to fy0 and what settles it to fy1.
    const std::int64_t march = 1711200000000;  // 23 March 2024
    const std::int64_t april = 1712900000000;  // 12 April 2024
    // The invoice of 1,000 with its sale voucher; a receipt of 400 and a return of 100 against it.
    const auto invoiceRows = [&](std::int64_t at) {
        return std::vector<Json>{
            row("invoice", "inv-m", at,
                Json{{"fy_id", "fy0"}, {"doc_number", "INV/0001"}, {"doc_type", "SALE"}, {"party_name", "P"},
                     {"party_pincode", "1"}, {"party_state", "S"}, {"party_mobile", "1"}, {"ship_party_name", "P"},
                     {"ship_party_pincode", "1"}, {"ship_party_state", "S"}, {"ship_party_mobile", "1"},
                     {"doc_date", march}, {"due_date", march}, {"subtotal_paise", 100000},
                     {"taxable_amount_paise", 100000}, {"grand_total_paise", 100000},
                     {"payable_amount_paise", 100000}, {"status", "POSTED"}}),
            voucher("t-sale", at, "fy0", "SALE", "INV/0001", march),
            leg("l-sale-1", at, "t-sale", "AR1", 100000, 0),
            leg("l-sale-2", at, "t-sale", "SALE", 0, 100000)};
    };
    // AR1 is credited with 40000 by the receipt and 10000 by the credit note, against the 100000
    // the sale debited.
    const auto settlingRows = [&](std::int64_t at) {
        return std::vector<Json>{voucher("t-rcpt", at, "fy1", "PAYMENT_RECEIVED", "inv-m", april),
                                 leg("l-rcpt-1", at, "t-rcpt", "CASH", 40000, 0),
                                 leg("l-rcpt-2", at, "t-rcpt", "AR1", 0, 40000),
                                 voucher("t-cn", at, "fy1", "CREDIT_NOTE", "inv-m", april),
                                 leg("l-cn-1", at, "t-cn", "SALE", 10000, 0),
                                 leg("l-cn-2", at, "t-cn", "AR1", 0, 10000)};
    };
    const auto page = [](std::vector<Json> first, const std::vector<Json>& then, bool hasMore) {
        first.insert(first.end(), then.begin(), then.end());
        return Json{{"changes", first}, {"has_more", hasMore}};
    };
    // What a party's screens read of the invoice: the settlement totals, its open amount and the
    // party's open invoices as of April.
    const auto figures = [&](const std::vector<Json>& pages) {
        SyncMachine fresh("DEV2");
        fresh.testDb().seedCompany("c1", "t1");
        fresh.testDb().seedYear("fy0", "c1", 1680287400000, 1711909799999);
        fresh.testDb().seedYear("fy1", "c1", 1711909800000, 1743445799999);
        fresh.db().insert("account", Json{{"account_id", "AR1"}, {"company_id", "c1"}, {"account_name", "P"},
                                          {"account_type", "Asset"}, {"created_at", 1}, {"updated_at", 1},
                                          {"device_id", "DEV2"}});
        Json party = partyRow("c1", "pa1", 1, "DEV2");
        party["account_id"] = "AR1";
        fresh.db().insert("party", party);
        // The account and the party seeded here count as sent, so the sync has nothing to push.
        fresh.db().execute("DELETE FROM sync_outbox");
        SyncState::setLastPulledAt("c1", 50);
        pullReplies.assign(pages.begin(), pages.end());
        SyncService().sync("c1");
        // Confirms that every page was asked for; otherwise the figures would describe half of the
        // data.
        EXPECT_TRUE(pullReplies.empty());
        // Whole rows are read, not just totals, so a column that depended on the order of arrival
        // would show up. They are sorted because the results are compared as JSON, where the order
        // of rows counts.
        Json seen{{"settlements", fresh.db().query("SELECT * FROM invoice_settlement ORDER BY fy_id, doc_number")},
                  {"open", TransactionRepo::getSettledOutstanding("AR1", "INV/0001", "fy0", "c1")},
                  {"balances", fresh.db().query("SELECT * FROM ledger_balance ORDER BY account_id, fy_id")}};
        seen["pending"] = fresh.db().inTransaction(
            [](Txn& txn) { return TransactionRepo::getPendingSaleInvoice(txn, "AR1", "fy1", "c1"); });
        return seen;
    };

    const Json natural = figures({page(invoiceRows(60), {}, true), page(settlingRows(70), {}, false)});
    // The usual order is checked against plain numbers first: 100000 less 40000 and 10000 leaves
    // 50000. Without this the comparisons below could agree on a wrong result.
    EXPECT_EQ(natural["open"], 100000 - 40000 - 10000);
    ASSERT_EQ(natural["pending"].size(), 1u);
    EXPECT_EQ(natural["pending"][0]["outstanding"], 50000);
    EXPECT_EQ(natural["settlements"].size(), 1u) << natural["settlements"].dump();

    struct Case {
        const char* order;
        std::vector<Json> pages;
    };
    // The first case needs two pulls, with the invoice unknown while the first page is applied.
    // The second puts both in one page, the settling rows in front with the earlier stamp.
    const Case cases[] = {
        {"settlements a page ahead", {page(settlingRows(60), {}, true), page(invoiceRows(70), {}, false)}},
        {"settlements first in one page", {page(settlingRows(60), invoiceRows(61), false)}},
    };
    for (const Case& c : cases) EXPECT_EQ(figures(c.pages), natural) << c.order;
}

// Adds the two replies of the full download: a snapshot that brings the small tables at once, and
// a page by page reply for the large ones. Both are set after the base class has prepared the
// machine and the push and pull handlers.
class FullDownloadTest : public SyncServiceTest {
protected:
    void SetUp() override {
        SyncServiceTest::SetUp();
        http.handlers["sync/full/bootstrap"] = [this](const Json&) {
            ++bootstraps;
            return Reply::json(Json{
                {"tables", Json{{"account", Json{{"rows", Json::array({Json{
                                    {"account_id", "acc-s"}, {"company_id", "c1"}, {"account_name", "Snap"},
                                    {"account_type", "Asset"}, {"created_at", 1}, {"updated_at", 1},
                                    {"sync_version", 1}, {"is_deleted", 0}, {"device_id", "SERVER"}}})}}},
                                {"tenant", Json{{"rows", Json::array()}}}}},
                {"server_time", 777}});
        };
        http.handlers["sync/full/table"] = [](const Json& body) {
            Json rows = Json::array();
            bool more = false;
            // Only party has rows: 400 at offset 0 with more to come, then three from offset 400,
            // named s400 to s402. Any other table answers empty and finished at its first request.
            if (body["table_name"] == "party") {
                const int offset = body["offset"];
                const int count = offset == 0 ? 400 : 3;
                for (int i = 0; i < count; ++i) {
                    rows.push_back(partyRow("c1", "s" + std::to_string(offset + i), 5, "SERVER"));
                }
                more = offset == 0;
            }
            return Reply::json(Json{{"rows", rows}, {"has_more", more}});
        };
    }
    std::int64_t count(const std::string& table) {
        return machine.db().queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }
    // How many times the snapshot was asked for, to tell one download from a repeated one.
    int bootstraps = 0;
};

TEST_F(FullDownloadTest, ANeverPulledCompanyPushesThenDownloadsWhole) {
    insertParty("c1", "mine", 10, "DEV");
    SyncService().sync("c1");
    // The paged tables arrive in the background after sync() has returned, so the counts below
    // hold only once this wait is over.
    SyncService::waitForBackgroundDownloads();

    EXPECT_EQ(pushSizes(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(bootstraps, 1);
    EXPECT_EQ(count("party"), 404);  // 403 downloaded, and the local one kept
    EXPECT_EQ(count("account"), 1);
    // The next pull starts from the server's time in the snapshot, and without a row id, since
    // this stamp does not come from any one change.
    EXPECT_EQ(SyncState::getLastPulledAt("c1"), 777);
    EXPECT_FALSE(machine.prefs().contains("sync:lastRowId:c1"));
    EXPECT_FALSE(SyncState::isFullSyncInProgress("c1"));
    const auto offsets = http.bodiesOf("sync/full/table");
    EXPECT_EQ(offsets[0]["offset"], 0);
    // The second request goes on at 400, the number of rows received, before another table is
    // begun.
    EXPECT_EQ(offsets[1]["offset"], 400);
    EXPECT_EQ(offsets.size(), 14u);  // party twice, the twelve other paged tables once
}

TEST_F(FullDownloadTest, AnUnfinishedDownloadIsRepeatedWithoutPushing) {
    // The stamp alone would lead to an ordinary pull; the mark of an unfinished download takes
    // precedence over it.
    SyncState::setLastPulledAt("c1", 500);
    SyncState::setFullSyncInProgress("c1", true);
    insertParty("c1", "mine", 600, "DEV");
    SyncService().sync("c1");
    SyncService::waitForBackgroundDownloads();
    // The local row is not sent in this run and stays queued, so the download has to leave it in
    // place.
    EXPECT_TRUE(pushSizes().empty());
    EXPECT_EQ(bootstraps, 1);
    EXPECT_FALSE(SyncState::isFullSyncInProgress("c1"));
    // Not pushed yet, so the snapshot must not have removed it.
    EXPECT_FALSE(party("mine").is_null());
}

TEST_F(FullDownloadTest, AFailedSnapshotLeavesTheMarkForTheNextRun) {
    http.handlers["sync/full/bootstrap"] = [](const Json&) { return Reply::json(Json{{"message", "down"}}, 503); };
    // Called directly, the snapshot step reports its failure by throwing, unlike sync(), which
    // returns a result.
    EXPECT_THROW(SyncService().startFullDownload("c1"), AppError);
    // The mark is set even though no snapshot arrived, so it cannot depend on the reply.
    EXPECT_TRUE(SyncState::isFullSyncInProgress("c1"));
    EXPECT_EQ(SyncState::getLastPulledAt("c1"), 0);
}

TEST_F(FullDownloadTest, AFailedPagedDownloadLeavesTheMarkForTheNextRun) {
    http.handlers["sync/full/table"] = [](const Json&) { return Reply::json(Json{{"message", "down"}}, 503); };
    // The snapshot succeeds and the paged part fails in the background, so nothing is thrown to
    // the caller; the mark is the trace it leaves.
    SyncService().startFullDownload("c1");
    SyncService::waitForBackgroundDownloads();
    EXPECT_TRUE(SyncState::isFullSyncInProgress("c1"));
    // The cursor already stands at 777 although the large tables are missing. By the stamp alone
    // the download would look finished, which is why the mark must not be cleared before the last
    // page is stored.
    EXPECT_EQ(SyncState::getLastPulledAt("c1"), 777);
}

}  // namespace
}  // namespace qv::test
