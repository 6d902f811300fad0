/*
 * Drives the server's sync endpoints over HTTP and checks what a client would push, pull and page
 * through. A test signs up an account, takes the signup's server_time as its starting cursor so
 * that seed rows stay out of the way, pushes changes and reads them back with pullAll. The cursor
 * is a triple of stamp, table name and row id, and the tests pin how it behaves across page
 * boundaries, late arrivals and equal stamps. Others cover refused pushes, full-table paging,
 * financial years, new companies and injected failures. PageBytesTest reuses the same fixture with
 * larger row limits so that bytes decide where a page ends.
 */
#include "ServerFixture.h"
#include "SyncTestHelpers.h"
#include "support/FixedClock.h"

#include "server/ClientRowCheck.h"

#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace qv::test {
namespace {

class SyncFeedTest : public ServerFixture {
protected:
    // Pulls page after page from the cursor (a stamp, or the last change received), moving it
    // the way the client does: to the greatest (stamp, table, row id) received.
    Json pullAll(const Account& a, std::int64_t since, const Json& lastChange = nullptr, int* pages = nullptr) {
        // A non-null lastChange replaces the cursor whole and `since` is then ignored, which is
        // why callers continuing from a change pass 0.
        Json cursor = lastChange.is_null() ? Json{{"updated_at", since}, {"table_name", nullptr}, {"row_id", nullptr}}
                                           : lastChange;
        // A null table or row id becomes an empty string, which sorts before any real name. A bare
        // stamp therefore stands before the rows that carry that same stamp.
        const auto order = [](const Json& c) {
            return std::make_tuple(c["updated_at"].get<std::int64_t>(), c["table_name"].is_null() ? "" : c["table_name"].get<std::string>(),
                                   c["row_id"].is_null() ? "" : c["row_id"].get<std::string>());
        };
        Json all = Json::array();
        for (int page = 1;; ++page) {
            const Reply reply = post("sync/pull",
                                     pullBody(a.companyId, cursor["updated_at"], cursor["row_id"], cursor["table_name"]),
                                     a.token);
            // The helper returns a value, and gtest's ASSERT macros work only in functions
            // returning void, so a bad status is recorded here without stopping the test.
            EXPECT_EQ(reply.status, 200) << reply.body.dump();
            const Json& changes = reply.body["changes"];
            EXPECT_LE(changes.size(), static_cast<std::size_t>(kPageSize));
            for (const auto& change : changes) {
                // Taking the greatest change, not the last one, keeps the cursor from moving
                // backwards whatever order a page comes in.
                if (order(change) > order(cursor)) cursor = change;
                // Repeated rows are kept, so a test that counts or compares the result notices a
                // row sent twice.
                all.push_back(change);
            }
            // Written on each round, so on return it holds the number of requests made, the final
            // page included.
            if (pages) *pages = page;
            // A missing has_more counts as false. An empty page ends the loop even when has_more
            // is true, because the cursor could not move and the same request would repeat
            // forever.
            if (changes.empty() || reply.body.value("has_more", false) != true) return all;
        }
    }

    Reply push(const Account& a, const Json& changes) { return post("sync/push", pushBody(a.companyId, changes), a.token); }
};

// Seven rows go out in one push and must come back once each, over several pages, under stamps the
// server chose.
TEST_F(SyncFeedTest, PushedRowsComeBackThroughPagedPulls) {
    const Account a = account("gita", "9000000041");
    // Signup itself stores rows such as the cash party. Starting at its server_time leaves them
    // out, so the count of 7 below is the pushed rows alone.
    const std::int64_t since = a.signup["server_time"];
    Json changes = Json::array();
    for (int i = 0; i < 7; ++i) {
        // The client times 100 to 106 lie far below `since`; the rows can be found after that
        // cursor only because the feed goes by the server's stamp.
        changes.push_back(partyChange(a.companyId, "p" + std::to_string(i), 1, 100 + i, "P" + std::to_string(i)));
    }
    const Reply pushed = push(a, changes);
    ASSERT_EQ(pushed.status, 200) << pushed.body.dump();
    EXPECT_EQ(pushed.body["success"], true);
    EXPECT_TRUE(pushed.body["server_time"].is_number_integer());
    ASSERT_TRUE(pushed.body["max_applied_updated_at"].is_number_integer());

    int pages = 0;
    const Json pulled = pullAll(a, since, nullptr, &pages);
    // Three pages for seven rows means a page of three: 3, 3 and 1.
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(pulled.size(), 7u);
    std::set<std::string> ids;
    for (const auto& change : pulled) {
        ids.insert(change["row_id"].get<std::string>());
        EXPECT_EQ(change["table_name"], "party");
        EXPECT_EQ(change["operation"], "UPDATE");
        EXPECT_EQ(change["row_version"], 1);
        EXPECT_EQ(change["device_id"], "DESKTOP-A");
        // The digit is cut from the row id, so row p3 must carry the name P3. A payload attached
        // to the wrong row would show here.
        EXPECT_EQ(change["payload"]["party_name"], "P" + change["row_id"].get<std::string>().substr(1));
        // The feed's time is the server's stamp, past the cursor the client held.
        EXPECT_GT(change["updated_at"].get<std::int64_t>(), since);
        // The row was pushed with a payload time of 100 to 106, so equality here means the server
        // wrote its own stamp into the payload as well as into the change around it.
        EXPECT_EQ(change["payload"]["updated_at"], change["updated_at"]);
    }
    EXPECT_EQ(ids.size(), 7u);
    // Empty only if the last change received is also the greatest, so this checks the feed's order
    // as well as its end.
    EXPECT_TRUE(pullAll(a, 0, pulled.back()).empty());
}

// Stored rows go into the reply as the text they were stored as; the clients must still read
// the very bytes a reply written as one JSON document would be: members in their order, escapes
// and numbers as the server writes them.
TEST_F(SyncFeedTest, APullReplyIsTheJsonDocumentItCarries) {
    const Account a = account("lata", "9000000049");
    // The name mixes characters JSON has to escape (quote, backslash, a control character, tab)
    // with a rupee sign outside ASCII, where two writers are most likely to differ.
    Json odd = partyChange(a.companyId, "p1", 1, 100, "Quote \" back\\ slash \u20b9 \x07 tab\t");
    odd["payload"]["credit_limit_paise"] = -250;
    const Json changes = Json::array({odd, partyChange(a.companyId, "p2", 2, 101, "Gone", true)});
    ASSERT_EQ(push(a, changes).status, 200);

    const Reply reply = post("sync/pull", pullBody(a.companyId, a.signup["server_time"], nullptr), a.token);
    ASSERT_EQ(reply.status, 200);
    // Parsing the reply and writing it out again must give identical bytes, so spacing, escapes
    // and number forms are compared at once. Member order needs its own check below, since the
    // parsed document repeats whatever order it was given.
    EXPECT_EQ(reply.text, reply.body.dump());
    const auto members = [](const Json& object) {
        std::vector<std::string> names;
        for (const auto& [name, value] : object.items()) names.push_back(name);
        return names;
    };
    EXPECT_EQ(members(reply.body), (std::vector<std::string>{"changes", "has_more", "server_time"}));
    ASSERT_EQ(reply.body["changes"].size(), 2u);
    for (const Json& change : reply.body["changes"]) {
        // This order is not alphabetical, so the check depends on Json keeping members in the
        // order they were read.
        EXPECT_EQ(members(change), (std::vector<std::string>{"table_name", "row_id", "operation", "payload",
                                                             "row_version", "device_id", "created_at", "updated_at"}));
    }
    // Both rows were pushed together, and p1 comes before p2 in the feed, which makes the indexes
    // 0 and 1 dependable.
    EXPECT_EQ(reply.body["changes"][0]["payload"]["party_name"], odd["payload"]["party_name"]);
    EXPECT_EQ(reply.body["changes"][0]["payload"]["credit_limit_paise"], -250);
    // A deleted row still travels through the feed with its payload, so other machines learn of
    // the deletion.
    EXPECT_EQ(reply.body["changes"][1]["operation"], "DELETE");
    EXPECT_EQ(reply.body["has_more"], false);
}

// The second push carries client time 1 against the first one's 5000, so a feed ordered by client
// time would leave it behind the cursor for good.
TEST_F(SyncFeedTest, ALateChangeWithAnOldClientTimeIsStillPulled) {
    const Account a = account("hari", "9000000042");
    ASSERT_EQ(push(a, Json::array({partyChange(a.companyId, "p1", 1, 5000, "First")})).status, 200);
    const Json first = pullAll(a, a.signup["server_time"], nullptr);
    ASSERT_EQ(first.size(), 1u);
    // Written offline long ago, pushed only now.
    ASSERT_EQ(push(a, Json::array({partyChange(a.companyId, "p0", 1, 1, "Late")})).status, 200);
    // Id p0 sorts before p1, so the row id cannot carry it past the cursor. It is found only if
    // the second push got a strictly later stamp than the first.
    const Json later = pullAll(a, 0, first.back());
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0]["row_id"], "p0");
}

// Two machines that edited the same version: the server's order of arrival settles it, never the
// time a machine's clock wrote into the change, so the outcome does not depend on whose clock runs ahead.
TEST_F(SyncFeedTest, LastWriterWinsByVersionThenOrderOfArrival) {
    const Account a = account("indu", "9000000043");
    ASSERT_EQ(push(a, Json::array({partyChange(a.companyId, "p1", 2, 100, "v2")})).status, 200);
    struct Case {
        std::int64_t version;
        std::int64_t updatedAt;
        bool deleted;
        bool applied;
    };
    // Well ahead of the server's own time, so a server that trusted the client's clock would let
    // the older versions win.
    const std::int64_t future = a.signup["server_time"].get<std::int64_t>() + 10'000'000;
    // The cases run in order against one row and build on each other. The stored version starts at
    // 2 and goes 2, 2, 3, 4, 4, 4; adding or moving a case changes what the later ones meet.
    const Case cases[] = {
        {1, future, false, false},  // older version, whatever its time
        {2, 50, false, true},       // same version arriving later, although its clock says earlier
        {3, 60, false, true},       // newer version
        {4, 70, true, true},        // a soft delete
        {4, future, false, true},   // same version arriving later
        {3, future, false, false},  // older version again
    };
    std::string expected = "v2";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string name = "n" + std::to_string(i);
        const Reply reply =
            push(a, Json::array({partyChange(a.companyId, "p1", c.version, c.updatedAt, name, c.deleted)}));
        ASSERT_EQ(reply.status, 200);
        if (c.applied) expected = name;
        // The reply gives null here when nothing was applied, which is the case for a push whose
        // single change was refused.
        EXPECT_EQ(reply.body["max_applied_updated_at"].is_null(), !c.applied) << i;
        // An older version is refused with a reason the sender keeps, never dropped in silence.
        ASSERT_EQ(reply.body["refused"].size(), c.applied ? 0u : 1u) << i;
        if (!c.applied) { EXPECT_EQ(reply.body["refused"][0]["row_id"], "p1") << i; }
        // Pulling from signup again each time still yields one change, since the feed holds a
        // row's latest state and not its history.
        const Json feed = pullAll(a, a.signup["server_time"], nullptr);
        ASSERT_EQ(feed.size(), 1u);
        EXPECT_EQ(feed[0]["payload"]["party_name"], expected) << i;
        // The expectation looks at the current case alone. That works because the case after the
        // delete is applied and revives the row; a refused case placed directly after the delete
        // would need DELETE here.
        EXPECT_EQ(feed[0]["operation"], c.deleted && c.applied ? "DELETE" : "UPDATE") << i;
    }
}

// Each malformed push is refused as a whole with status 400 and an exact message, unlike an
// outdated version, which is refused by row under status 200.
TEST_F(SyncFeedTest, RefusesMalformedPushesWithoutStoringAnything) {
    const Account a = account("jaya", "9000000044");
    Json tooMany = Json::array();
    for (int i = 0; i < 501; ++i) tooMany.push_back(partyChange(a.companyId, "p" + std::to_string(i), 1, 1, "P"));
    Json unknownTable = partyChange(a.companyId, "x", 1, 1, "X");
    unknownTable["table_name"] = "users";
    Json mismatched = partyChange(a.companyId, "x", 1, 1, "X");
    // The payload still says party x. The error names y, the id on the change itself.
    mismatched["row_id"] = "y";
    Json badOperation = partyChange(a.companyId, "x", 1, 1, "X");
    badOperation["operation"] = "DROP";
    // The unknown table comes second, behind a valid row. If the server stored rows as it checked
    // them, that first row would be left behind and the pull after the loop would find it.
    const std::pair<Json, std::string> cases[] = {
        {tooMany, "Too many changes in one request"},
        {Json::array({partyChange(a.companyId, "ok", 1, 1, "Ok"), unknownTable}), "Unknown table users"},
        {Json::array({mismatched}), "Row id does not match the payload for party y"},
        {Json::array({badOperation}), "Invalid change for party x"},
    };
    for (const auto& [changes, error] : cases) {
        const Reply reply = push(a, changes);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body.value("error", ""), error);
    }
    // One pull after the loop covers the four cases together, as they share the account and its
    // starting stamp.
    EXPECT_TRUE(pullAll(a, a.signup["server_time"], nullptr).empty());

    // A payload sent as JSON text is taken as the object it spells.
    Json asText = partyChange(a.companyId, "t1", 1, 1, "Text");
    // The object is replaced by a string holding its JSON text.
    asText["payload"] = asText["payload"].dump();
    EXPECT_EQ(push(a, Json::array({asText})).status, 200);
}

// A first download has two parts: bootstrap returns small tables complete in one reply, and a
// table such as party is fetched by offset and limit.
TEST_F(SyncFeedTest, BootstrapHoldsTheUnpagedTablesAndTablePagesTheRest) {
    const Account a = account("kiran", "9000000045");
    Json changes = Json::array();
    for (int i = 0; i < 5; ++i) {
        changes.push_back(partyChange(a.companyId, "p" + std::to_string(i), 1, 10, "P" + std::to_string(i)));
    }
    ASSERT_EQ(push(a, changes).status, 200);

    const Reply boot = post("sync/full/bootstrap", Json{{"company_id", a.companyId}}, a.token);
    ASSERT_EQ(boot.status, 200);
    std::vector<std::string> tables;
    for (const auto& [name, table] : boot.body["tables"].items()) tables.push_back(name);
    // The order is asserted along with the names, and party must not appear among them.
    EXPECT_EQ(tables, (std::vector<std::string>{"tenant", "company", "financial_year", "account", "config",
                                                "category", "bank_account"}));
    EXPECT_EQ(boot.body["tables"]["tenant"]["rows"].size(), 1u);
    // Compared with the signup reply instead of a fixed number, so a change to the seeded settings
    // does not break the test.
    EXPECT_EQ(boot.body["tables"]["config"]["rows"].size(), a.signup["configs"].size());
    EXPECT_GE(boot.body["server_time"].get<std::int64_t>(), a.signup["server_time"].get<std::int64_t>());

    // Six parties (the cash party and five pushed) in pages of four.
    std::set<std::string> seen;
    bool hasMore = true;
    // The step of 4 has to equal the limit sent below, or rows would be skipped or read twice.
    for (int offset = 0; hasMore; offset += 4) {
        const Reply page = post("sync/full/table",
                                Json{{"company_id", a.companyId}, {"table_name", "party"}, {"offset", offset},
                                     {"limit", 4}},
                                a.token);
        ASSERT_EQ(page.status, 200);
        for (const auto& row : page.body["rows"]) seen.insert(row["party_id"].get<std::string>());
        hasMore = page.body["has_more"] == true;
        // Offset 0 returns four of the six rows and promises more; offset 4 returns the last two
        // and ends the loop.
        EXPECT_EQ(hasMore, offset == 0);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(post("sync/full/table", Json{{"company_id", a.companyId}, {"table_name", "nope"}, {"offset", 0},
                                           {"limit", 4}},
                   a.token)
                  .status,
              400);
}

// A bill dated 1 April never waits for the old year's close: from 1 March the next year is open,
// in a new company's seed and through the pull of one that already exists.
TEST_F(SyncFeedTest, TheNextYearOpensFromTheFirstOfMarch) {
    constexpr std::int64_t kFirstOfMarch = 1772303400000LL;  // 1 March 2026 00:00 IST
    // 1 April 2026 00:00 IST, 31 days after the constant above.
    constexpr std::int64_t kNextYearStart = 1774981800000LL;
    // Signup happens on 19 February 2026, before the next year may open, so the company starts
    // with a single year.
    FixedClock clock(kFirstOfMarch - 10LL * 24 * 60 * 60 * 1000);
    Clock::install(&clock);
    // A shared_ptr built with a deleter runs it even for a null pointer, so the clock is
    // uninstalled on any exit, a failed ASSERT included. Declared after `clock`, it is destroyed
    // first, and no installed pointer outlives the object.
    const std::shared_ptr<void> restore(nullptr, [](void*) { Clock::install(nullptr); });
    const Account a = account("mira", "9000000047");
    // The signup reply spells this key finanacialYears, while the create-company reply uses
    // financialYears; the two are not interchangeable.
    ASSERT_EQ(a.signup["finanacialYears"].size(), 1u);

    clock.set(kFirstOfMarch + 60 * 60 * 1000);
    // Nothing was pushed and no close was requested, so the pull itself must have opened the year
    // and returned it in the same reply.
    const Json opened = pullAll(a, a.signup["server_time"], nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["table_name"], "financial_year");
    EXPECT_EQ(opened[0]["payload"]["status"], "OPEN");
    EXPECT_EQ(opened[0]["payload"]["start_date"], kNextYearStart);
    EXPECT_TRUE(pullAll(a, 0, opened.back()).empty()) << "opened once";

    const Account b = account("noor", "9000000048");
    // A company signed up after 1 March gets both years at once, the current one first and the
    // next at index 1.
    ASSERT_EQ(b.signup["finanacialYears"].size(), 2u);
    EXPECT_EQ(b.signup["finanacialYears"][1]["start_date"], kNextYearStart);
}

// Closing a year changes two rows, the closed year and the one opened after it, and other machines
// learn of both through an ordinary pull.
TEST_F(SyncFeedTest, YearCloseReachesClientsThroughThePull) {
    const Account a = account("lina", "9000000046");
    const Json year = a.signup["finanacialYears"][0];
    const Reply closed = post("misc/close-financial-year", Json{{"companyId", a.companyId}}, a.token);
    ASSERT_EQ(closed.status, 200) << closed.body.dump();

    const Json changes = pullAll(a, a.signup["server_time"], nullptr);
    ASSERT_EQ(changes.size(), 2u);
    // Keyed by status because the two changes may come in either order. Two rows of equal status
    // would overwrite each other and fail the lookups below.
    std::map<std::string, Json> byStatus;
    for (const auto& change : changes) {
        EXPECT_EQ(change["table_name"], "financial_year");
        byStatus[change["payload"]["status"]] = change;
    }
    EXPECT_EQ(byStatus["CLOSED"]["row_id"], year["fy_id"]);
    // The close counts as a new version of the row, so a client's copy at version 1 gives way to
    // it.
    EXPECT_EQ(byStatus["CLOSED"]["row_version"], 2);
    EXPECT_TRUE(byStatus["CLOSED"]["payload"]["closed_at"].is_number_integer());
    const Json& next = byStatus["OPEN"]["payload"];
    // end_date is the last instant inside the year, so the next year starts one unit later, with
    // no gap or overlap.
    EXPECT_EQ(next["start_date"].get<std::int64_t>(), year["end_date"].get<std::int64_t>() + 1);
    EXPECT_EQ(next["company_id"], a.companyId);

    // The next close takes the year just opened.
    ASSERT_EQ(post("misc/close-financial-year", Json{{"companyId", a.companyId}}, a.token).status, 200);
    const Json again = pullAll(a, 0, changes.back());
    ASSERT_EQ(again.size(), 2u);
    for (const auto& change : again) {
        // Of the two changes, the row opened by the first close must now be closed; the other is
        // the year that follows it and is not checked further.
        if (change["row_id"] == byStatus["OPEN"]["row_id"]) {
            EXPECT_EQ(change["payload"]["status"], "CLOSED");
        }
    }
}

TEST_F(SyncFeedTest, CreateCompanyAnswers201WithItsSeedRowsForTheTenant) {
    const Account a = account("mani", "9000000047");
    // The request includes a null field and an unknown one, evil, which must not come back in the
    // stored company.
    const Reply created = post("misc/create-company",
                               Json{{"company", {{"company_name", "Second Co"}, {"gstin", "27AAAAA0000A1Z2"},
                                                 {"logo_path", nullptr}, {"evil", "x"}}}},
                               a.token);
    ASSERT_EQ(created.status, 201) << created.body.dump();
    for (const char* key : {"accounts", "configs", "categories", "financialYears"}) {
        // A key absent from the reply reads as null, which counts as empty, so a missing list
        // fails here too.
        EXPECT_FALSE(created.body[key].empty()) << key;
    }
    EXPECT_EQ(created.body["company"]["company_name"], "Second Co");
    EXPECT_EQ(created.body["company"]["tenant_id"], a.signup["tenant"]["tenant_id"]);
    EXPECT_FALSE(created.body["company"].contains("evil"));
    EXPECT_TRUE(created.body["cashParty"].is_object());

    const std::string second = created.body["company"]["company_id"];
    // The token was issued before this company existed, yet it must work for it, since access
    // follows the tenant.
    const Reply number = post("misc/generate-doc-number",
                              Json{{"docType", "SALE"}, {"docPrefix", "INV"}, {"docDate", "2025-04-01"},
                                   {"companyId", second}},
                              a.token);
    EXPECT_EQ(number.status, 201);
    const Reply relogin = post("auth/login", Json{{"username", "mani@example.com"}, {"password", kPassword}});
    EXPECT_EQ(relogin.body["companies"].size(), 2u);
    // A name of blanks alone is refused like a missing one.
    EXPECT_EQ(post("misc/create-company", Json{{"company", {{"company_name", "  "}}}}, a.token).status, 400);
}

// Rows of different tables pushed together share the server's stamp, and here their ids too; a
// page boundary inside that run must not skip the rows of the later table.
TEST_F(SyncFeedTest, APageBoundaryInsideEqualStampsAcrossTablesSkipsNothing) {
    const Account a = account("omar", "9000000049");
    Json changes = Json::array();
    for (int i = 0; i < 4; ++i) {
        const std::string id = "r" + std::to_string(i);
        changes.push_back(partyChange(a.companyId, id, 1, 10, "P" + id));
        // Built as a party change for its envelope (row id, version, device and times), then given
        // the item's table name and payload.
        Json item = partyChange(a.companyId, id, 1, 10, "I");
        item["table_name"] = "item";
        item["payload"] = Json{{"item_id", id},           {"company_id", a.companyId}, {"item_name", "I" + id},
                               {"item_type", "Product"}, {"item_code", "C" + id},     {"base_unit", "Piece"},
                               {"sale_price_paise", 100}, {"purchase_price_paise", 50}, {"gst_category", "GST_18"},
                               {"created_at", 1000},     {"device_id", "DESKTOP-A"}};
        changes.push_back(item);
    }
    const Reply pushed = push(a, changes);
    ASSERT_EQ(pushed.status, 200) << pushed.body.dump();

    int pages = 0;
    const Json pulled = pullAll(a, a.signup["server_time"], nullptr, &pages);
    std::set<std::string> seen;
    for (const auto& change : pulled) {
        // The key joins table and id because the ids repeat across the two tables; a failed insert
        // means the same row was delivered twice.
        EXPECT_TRUE(seen.insert(change["table_name"].get<std::string>() + "/" + change["row_id"].get<std::string>()).second)
            << "twice: " << change["table_name"] << " " << change["row_id"];
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(pages, 3);
    // The feed comes in (stamp, table, row id) order, so party r3 is the last change.
    EXPECT_EQ(pulled.back()["table_name"], "party");
    EXPECT_EQ(pulled.back()["row_id"], "r3");
    EXPECT_TRUE(pullAll(a, 0, pulled.back()).empty());

    // A cursor stored without its table (an earlier client's) asks from the start of its stamp
    // once the empty table name is sent, so it still misses nothing.
    const Json legacy = pullAll(a, 0, Json{{"updated_at", pulled.back()["updated_at"]}, {"table_name", ""},
                                           {"row_id", "r1"}});
    // The empty name sorts before item, and the table is compared before the row id, so r1
    // excludes nothing and all eight rows return.
    EXPECT_EQ(legacy.size(), 8u);
}

// Two separate checks: an e-invoice request with an empty payload gets a 400 with an error, and
// the test/fail endpoint makes a chosen path fail a set number of times.
TEST_F(SyncFeedTest, AnEmptyEDocumentIsRefusedAndFailuresCanBeInjected) {
    const Account a = account("neel", "9000000048");
    const Reply refused = post("einvoice/generate", Json{{"payload", Json::object()}, {"company_id", a.companyId}}, a.token);
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(refused.body.contains("error"));
    // The path here is the full one with its prefix, unlike the short paths given to post. The
    // count of 2 is used up by the next two pulls, and the third goes through.
    ASSERT_EQ(post("test/fail", Json{{"path", "/quorvane/sync/pull"}, {"status", 503}, {"count", 2}}).status, 200);
    const Json body = pullBody(a.companyId, 0, nullptr);
    EXPECT_EQ(post("sync/pull", body, a.token).status, 503);
    EXPECT_EQ(post("sync/pull", body, a.token).status, 503);
    EXPECT_EQ(post("sync/pull", body, a.token).status, 200);
}

// Pages cut by rows alone once carried 2000 rows of 50 KB, more than any client takes, and every
// machine's pull failed for good. A page is cut by its bytes too, and no row is larger than a page.
class PageBytesTest : public SyncFeedTest {
protected:
    static constexpr std::size_t kPageBytes = 200 * 1024;
    // The row limit is raised to 1000, far above the rows these tests store, so a page can end
    // early only because of its bytes.
    void adjust(ServerAppOptions& options) override {
        options.store.pullPageSize = 1000;
        options.store.pullPageBytes = kPageBytes;
    }
    static Json wideParty(const std::string& companyId, const std::string& id, std::size_t noteBytes) {
        Json change = partyChange(companyId, id, 1, 10, "Party " + id);
        change["payload"]["notes"] = std::string(noteBytes, 'n');
        return change;
    }
};

TEST_F(PageBytesTest, PullAndTablePagesAreCutByBytesAndNoRowIsLargerThanAPage) {
    const Account a = account("bina", "9000000061");
    Json wide = Json::array();
    // Ids run from w10 to w21, all of equal length, so their text order matches the order they
    // were made in.
    for (int i = 0; i < 12; ++i) wide.push_back(wideParty(a.companyId, "w" + std::to_string(10 + i), 50 * 1024));
    const Reply pushed = push(a, wide);
    ASSERT_EQ(pushed.status, 200);
    EXPECT_TRUE(pushed.body["refused"].empty());

    // One loop serves both endpoints: `body` builds the next request from the last row or from the
    // count received so far, and `rows` names the array in the reply.
    struct Case {
        const char* path;
        std::function<Json(const Json& last, std::size_t received)> body;
        const char* rows;
    };
    const Case cases[] = {
        {"sync/pull",
         [&](const Json& last, std::size_t) {
             // The last row is used directly as the cursor, which relies on the feed arriving in
             // cursor order.
             return last.is_null() ? pullBody(a.companyId, a.signup["server_time"], nullptr)
                                   : pullBody(a.companyId, last["updated_at"], last["row_id"], last["table_name"]);
         },
         "changes"},
        {"sync/full/table",
         [&](const Json&, std::size_t received) {
             // The offset grows by the rows actually received, not by the limit: a page cut by
             // bytes holds fewer than 400, and stepping by 400 would skip the rest.
             return Json{{"company_id", a.companyId}, {"table_name", "party"}, {"offset", received}, {"limit", 400}};
         },
         "rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::set<std::string> ids;
        Json last = nullptr;
        int pages = 0;
        for (std::size_t received = 0;; ++pages) {
            const Reply reply = post(c.path, c.body(last, received), a.token);
            ASSERT_EQ(reply.status, 200);
            // Allows 4096 bytes beyond the page limit.
            EXPECT_LE(reply.text.size(), kPageBytes + 4096);
            const Json& rows = reply.body[c.rows];
            for (const Json& row : rows) {
                // A pulled change wraps its row in payload, while a table page gives the row
                // itself.
                const Json& payload = row.contains("payload") ? row["payload"] : row;
                // The table also holds the cash party; counting only rows with text in notes
                // leaves the twelve wide ones.
                if (payload.contains("notes") && payload["notes"].is_string()) ids.insert(payload["party_id"]);
                last = row;
            }
            received += rows.size();
            if (reply.body.value("has_more", false) != true) break;
            // Stops the test if has_more never turns false.
            ASSERT_LT(pages, 20);
        }
        EXPECT_EQ(ids.size(), 12u);
        // Four wide rows hold 204800 bytes of notes alone, the whole limit, so a page takes at
        // most three and twelve rows need four pages. The final round breaks before the increment,
        // so four pages leave the counter at 3.
        EXPECT_GE(pages, 3);
    }

    // The notes alone reach the maximum, and the row's other fields carry it over; the size in the
    // message is rounded up to 1025 KB.
    const Json tooWide = Json::array({wideParty(a.companyId, "huge", ClientRowCheck::kMaxRowBytes)});
    const Reply refused = push(a, tooWide);
    // An oversized row is refused by itself with a reason, and the request still succeeds.
    ASSERT_EQ(refused.status, 200);
    ASSERT_EQ(refused.body["refused"].size(), 1u);
    EXPECT_EQ(refused.body["refused"][0]["reason"], "party huge is too large to sync (1025 KB, at most 1024 KB)");
}

}  // namespace
}  // namespace qv::test
