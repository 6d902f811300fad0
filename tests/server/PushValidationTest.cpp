#include "ServerFixture.h"
#include "server/FinancialYearCalc.h"
#include "server/ServerDb.h"
#include "services/sync/SyncReasonWords.h"
#include "SyncTestHelpers.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace qv::test {
namespace {

// A stored row that one client's database refuses fails every machine's pull and every fresh
// download of the company for good, so the server refuses such a row. It refuses it alone, with
// the reason, so that it never holds back the rows queued behind it on its machine.
class PushValidationTest : public ServerFixture {
protected:
    Reply push(const Account& a, const Json& changes) {
        return post("sync/push", pushBody(a.companyId, changes), a.token);
    }

    // The changes in the pull feed since sign-up, by row id.
    std::map<std::string, Json> pulledChanges(const Account& a) {
        std::map<std::string, Json> changes;
        Json cursor = nullptr;
        std::int64_t since = a.signup["server_time"];
        for (;;) {
            const Reply pulled = post("sync/pull", pullBody(a.companyId, since, cursor.is_null() ? Json() : cursor["row_id"],
                                                            cursor.is_null() ? Json() : cursor["table_name"]),
                                      a.token);
            EXPECT_EQ(pulled.status, 200);
            for (const Json& change : pulled.body["changes"]) {
                changes[change["row_id"].get<std::string>()] = change;
                cursor = change;
                since = change["updated_at"];
            }
            if (pulled.body.value("has_more", false) != true) return changes;
        }
    }

    // The row ids in the pull feed since sign-up.
    std::set<std::string> pulledIds(const Account& a) {
        std::set<std::string> ids;
        for (const auto& [id, change] : pulledChanges(a)) ids.insert(id);
        return ids;
    }

    // Pushes `changes` (of `table`) and returns "row id: reason" of each refused row.
    std::vector<std::string> refusals(const Account& a, const Json& changes, const std::string& table = "party") {
        const Reply reply = push(a, changes);
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        std::vector<std::string> out;
        for (const Json& refused : reply.body["refused"]) {
            EXPECT_EQ(refused["table_name"], table);
            out.push_back(refused["row_id"].get<std::string>() + ": " + refused["reason"].get<std::string>());
        }
        return out;
    }

    // A change of a new row of `table` ("party", "item" or "stock_transaction") with every
    // column the clients require.
    static Json rowChange(const Account& a, const std::string& table, const std::string& id) {
        Json change = partyChange(a.companyId, id, 1, 10, "Party " + id);
        if (table == "party") return change;
        Json& payload = change["payload"];
        for (const char* column : {"party_id", "party_name", "party_type", "party_mobile"}) payload.erase(column);
        if (table == "item") {
            payload.update(Json{{"item_id", id}, {"item_name", "Item " + id}, {"item_type", "Product"},
                                {"item_code", "C-" + id}, {"base_unit", "Piece"}, {"sale_price_paise", 100},
                                {"purchase_price_paise", 60}, {"gst_category", "GST_18"}, {"gst_rate", 1800}});
        } else {
            payload.update(Json{{"stock_transaction_id", id}, {"item_id", "stocked"}, {"qty", "1"},
                                {"doc_type", "ADJUSTMENT"}, {"doc_date", 10}, {"unit_rate_paise", 60},
                                {"unit_amount_paise", 60}});
        }
        change["table_name"] = table;
        return change;
    }

    static Json party(const Account& a, const std::string& id, const std::string& name, const std::string& mobile,
                      std::int64_t version = 1, bool deleted = false) {
        Json change = partyChange(a.companyId, id, version, 10, name, deleted);
        change["payload"]["party_mobile"] = mobile;
        return change;
    }
};

TEST_F(PushValidationTest, ARowNoClientCouldStoreIsRefusedAloneWithItsReason) {
    const Account a = account("ojas", "9000000051");
    using Edit = std::function<void(Json&)>;
    const std::pair<Edit, std::string> cases[] = {
        {[](Json& c) { c["payload"]["evil"] = "x"; }, "Unknown column evil in party p1"},
        {[](Json& c) { c.erase("device_id"); }, "Change of party p1 has no device_id"},
        {[](Json& c) { c["device_id"] = 7; }, "Change of party p1 has no device_id"},
        {[](Json& c) { c["payload"]["device_id"] = 7; }, "Column device_id of party p1 must be text"},
        {[](Json& c) { c["payload"]["party_name"] = Json::array({"A"}); }, "Column party_name of party p1 must be text"},
        {[](Json& c) { c["payload"]["opening_balance_paise"] = "100"; },
         "Column opening_balance_paise of party p1 must be a whole number"},
        {[](Json& c) { c["payload"]["opening_balance_paise"] = 1.5; },
         "Column opening_balance_paise of party p1 must be a whole number"},
        {[](Json& c) { c["payload"]["created_at"] = "yesterday"; }, "Column created_at of party p1 must be a whole number"},
        {[](Json& c) { c["created_at"] = "yesterday"; }, "created_at of party p1 must be a whole number"},
        {[](Json& c) { c["created_at"] = nullptr; }, "created_at of party p1 must be a whole number"},
        {[](Json& c) { c["payload"].erase("party_mobile"); },
         "The clients cannot store party p1: NOT NULL constraint failed: party.party_mobile"},
        {[](Json& c) { c["payload"]["party_name"] = nullptr; },
         "The clients cannot store party p1: NOT NULL constraint failed: party.party_name"},
        {[](Json& c) { c["payload"]["party_type"] = "Vendor"; },
         "The clients cannot store party p1: CHECK constraint failed: party_type IN ('Customer', 'Supplier')"},
    };
    int i = 0;
    for (const auto& [edit, error] : cases) {
        Json bad = partyChange(a.companyId, "p1", 1, 10, "Bad");
        edit(bad);
        // A good change before and after it in the same push is stored.
        const std::string n = std::to_string(i++);
        EXPECT_EQ(refusals(a, Json::array({partyChange(a.companyId, "g" + n, 1, 10, "Good " + n), bad,
                                           partyChange(a.companyId, "h" + n, 1, 10, "Behind " + n)})),
                  std::vector<std::string>{"p1: " + error});
    }
    const std::set<std::string> ids = pulledIds(a);
    EXPECT_EQ(ids.size(), 2 * std::size(cases));
    EXPECT_EQ(ids.count("p1"), 0u);

    // A change that names no company is malformed: the push is refused whole.
    Json noCompany = partyChange(a.companyId, "p3", 1, 10, "No company");
    noCompany["payload"].erase("company_id");
    const Reply whole = push(a, Json::array({partyChange(a.companyId, "p4", 1, 10, "Good"), noCompany}));
    EXPECT_EQ(whole.status, 400);
    EXPECT_EQ(whole.body.value("error", ""), "Change of party p3 has no company_id");
    EXPECT_EQ(pulledIds(a).count("p4"), 0u);

    // The device a row was written on stands in for the row's own when that is empty.
    Json deviceFromChange = partyChange(a.companyId, "p2", 1, 10, "Kept");
    deviceFromChange["payload"]["device_id"] = nullptr;
    deviceFromChange["payload"]["is_deleted"] = true;
    EXPECT_TRUE(refusals(a, Json::array({deviceFromChange})).empty());
}

// Two machines that made the same party offline: the second to arrive is refused, with a reason a
// person can act on, and the rest of its push is stored.
TEST_F(PushValidationTest, AKeyAnotherRowHoldsOrAMissingReferenceIsRefusedAndTheRestStored) {
    const Account a = account("ishan", "9000000054");
    ASSERT_TRUE(refusals(a, Json::array({party(a, "ravi", "Ravi Traders", "9811111111"),
                                         party(a, "gone", "Gone Traders", "9811111112", 2, true)}))
                    .empty());
    Json noAccount = party(a, "orphan", "Orphan", "9811111117");
    noAccount["payload"]["account_id"] = "no-such-account";
    const std::vector<std::string> refused = refusals(
        a, Json::array({party(a, "ravi2", "Ravi Traders", "9811111113"), party(a, "sita", "Sita", "9811111111"),
                        party(a, "gopal", "Gopal", "9811111114"), noAccount,
                        party(a, "gone2", "Gone Traders", "9811111118"), party(a, "dup1", "Dup", "9811111115"),
                        party(a, "dup2", "Dup", "9811111116"), party(a, "ravi", "Ravi Traders", "9811111111", 2)}));
    EXPECT_EQ(refused, (std::vector<std::string>{
                           "ravi2: Another party already has party name \"Ravi Traders\"",
                           "sita: Another party already has party mobile \"9811111111\"",
                           "orphan: It refers to account \"no-such-account\", which the server does not hold",
                           // Rows of the same push count as soon as they are stored.
                           "dup2: Another party already has party name \"Dup\""}));
    const std::set<std::string> ids = pulledIds(a);
    // A deleted row holds no name against a live one: the clients set its values aside.
    for (const char* stored : {"ravi", "gone", "gopal", "dup1", "gone2"}) EXPECT_EQ(ids.count(stored), 1u) << stored;
    for (const char* notStored : {"ravi2", "sita", "orphan", "dup2"}) EXPECT_EQ(ids.count(notStored), 0u);

    // Renamed on its machine, the refused party goes through.
    EXPECT_TRUE(refusals(a, Json::array({party(a, "ravi2", "Ravi Traders (2)", "9811111113", 2)})).empty());
    EXPECT_EQ(pulledIds(a).count("ravi2"), 1u);
}

// A page is checked as a whole, yet its rows count for the rows after them as soon as they are
// stored: a party whose account comes earlier in the page, and two versions of one row.
// A database written before the unique keys had columns of their own keeps its rows' keys: they
// are filled from the stored rows when the server starts, and the indexes over the JSON go.
TEST_F(PushValidationTest, KeysOfRowsStoredBeforeTheKeyColumnsStillCount) {
    const Account a = account("kavya", "9000000057");
    ASSERT_TRUE(refusals(a, Json::array({party(a, "ravi", "Ravi Traders", "9811111111")})).empty());
    const auto names = [this](const std::string& sql) {
        ServerDb db(dbPath().string());
        std::vector<std::string> found;
        auto stmt = db.prepare(sql);
        while (stmt.step()) found.push_back(stmt.text(0));
        return found;
    };
    restart([&] {
        ServerDb db(dbPath().string());
        for (const std::string& index : names("SELECT name FROM sqlite_master WHERE name GLOB 'idx_sync_rows_keycol_*'")) {
            db.exec("DROP INDEX " + index);
        }
        for (const std::string& column : names("SELECT name FROM pragma_table_info('sync_rows') WHERE name GLOB 'key_*'")) {
            db.exec("ALTER TABLE sync_rows DROP COLUMN " + column);
        }
        db.exec("DROP TABLE stored_key_layout");
        db.exec("CREATE INDEX idx_sync_rows_key_party_1 ON sync_rows (tenant_id, json_extract(payload, '$.party_name')) "
                "WHERE table_name = 'party'");
    });
    const std::string token = login("kavya@example.com");
    const Account again{a.signup, token, a.companyId};
    EXPECT_EQ(refusals(again, Json::array({party(a, "ravi2", "Ravi Traders", "9811111113"),
                                            party(a, "sita", "Sita", "9811111111")})),
              (std::vector<std::string>{"ravi2: Another party already has party name \"Ravi Traders\"",
                                        "sita: Another party already has party mobile \"9811111111\""}));
    EXPECT_TRUE(names("SELECT name FROM sqlite_master WHERE name = 'idx_sync_rows_key_party_1'").empty());
}

TEST_F(PushValidationTest, APagesOwnRowsCountForTheRowsAfterThem) {
    const Account a = account("rekha", "9000000056");
    const Json account{{"table_name", "account"}, {"row_id", "acc-new"}, {"operation", "UPDATE"},
                       {"payload", {{"account_id", "acc-new"}, {"company_id", a.companyId}, {"account_name", "New"},
                                    {"account_type", "Asset"}, {"created_at", 1}}},
                       {"row_version", 1}, {"device_id", "DESKTOP-A"}, {"created_at", 1}, {"updated_at", 10}};
    Json linked = party(a, "linked", "Linked", "9811111121");
    linked["payload"]["account_id"] = "acc-new";
    EXPECT_TRUE(refusals(a, Json::array({account, linked, party(a, "twice", "First", "9811111122", 1),
                                         party(a, "twice", "Second", "9811111123", 2),
                                         party(a, "twice", "Stale", "9811111124", 1)}))
                    .empty());

    const Reply pulled = post("sync/pull", pullBody(a.companyId, a.signup["server_time"], nullptr), a.token);
    ASSERT_EQ(pulled.status, 200);
    std::map<std::string, Json> stored;
    for (const Json& change : pulled.body["changes"]) stored[change["row_id"].get<std::string>()] = change;
    EXPECT_EQ(stored.count("linked"), 1u);
    ASSERT_EQ(stored.count("twice"), 1u);
    EXPECT_EQ(stored["twice"]["payload"]["party_name"], "Second");
    EXPECT_EQ(stored["twice"]["row_version"], 2);

    // A row refused takes with it the rows of the page that refer to it.
    ASSERT_TRUE(refusals(a, Json::array({rowChange(a, "item", "stocked")}), "item").empty());
    Json copy = rowChange(a, "item", "copy");
    copy["payload"]["item_name"] = "Item stocked";
    Json moved = rowChange(a, "stock_transaction", "moved");
    moved["payload"]["item_id"] = "copy";
    const Reply reply = push(a, Json::array({copy, moved}));
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    std::vector<std::string> refused;
    for (const Json& row : reply.body["refused"]) {
        refused.push_back(row["table_name"].get<std::string>() + " " + row["row_id"].get<std::string>() + ": " +
                          row["reason"].get<std::string>());
    }
    EXPECT_EQ(refused, (std::vector<std::string>{
                           "item copy: Another item already has item name \"Item stocked\"",
                           "stock_transaction moved: It refers to item \"copy\", which the server does not hold"}));
}

// Two parties' mobiles swapped on one machine (through a third value there) arrive as one page
// holding only the end state: checked one by one against the stored rows, each was blocked by
// the other's old value for good. The page is checked as a whole, as one transaction sees it.
TEST_F(PushValidationTest, RowsThatSwapValuesInOnePageAreStoredTogether) {
    const Account a = account("swati", "9000000058");
    ASSERT_TRUE(refusals(a, Json::array({party(a, "amit", "Amit", "9811111131"), party(a, "bela", "Bela", "9811111132"),
                                         party(a, "chet", "Chet", "9811111133"), party(a, "kim", "Kim", "9811111160")}))
                    .empty());
    struct Case {
        const char* name;
        Json page;
        std::vector<std::string> refused;
    };
    const Case cases[] = {
        {"a swap of two mobiles",
         Json::array({party(a, "amit", "Amit", "9811111132", 2), party(a, "bela", "Bela", "9811111131", 2)}),
         {}},
        {"a rotation of three names",
         Json::array({party(a, "amit", "Bela", "9811111132", 3), party(a, "bela", "Chet", "9811111131", 3),
                      party(a, "chet", "Amit", "9811111133", 2)}),
         {}},
        // One row of a swap refused for its own fault keeps its stored value, so its partner may not take it.
        {"a swap whose one half is refused",
         Json::array({party(a, "amit", "Bela", "9811111131", 4),
                      [&] {
                          Json broken = party(a, "bela", "Chet", "9811111132", 4);
                          broken["payload"]["opening_balance_paise"] = "many";
                          return broken;
                      }()}),
         {"amit: Another party already has party mobile \"9811111131\"",
          "bela: Column opening_balance_paise of party bela must be a whole number"}},
        {"two rows taking one freed value",
         Json::array({party(a, "amit", "Bela", "9811111199", 4), party(a, "bela", "Chet", "9811111132", 4),
                      party(a, "chet", "Amit", "9811111132", 3)}),
         {"chet: Another party already has party mobile \"9811111132\""}},
        // The first row's refusal leaves its stored mobile where it was, which the second row took:
        // judged once beside the whole page, the second was stored over a value still held.
        {"a move onto a value kept outside the page and a take of the mover's old one",
         Json::array({party(a, "bela", "Chet", "9811111199", 5), party(a, "amit", "Bela", "9811111133", 5)}),
         {"bela: Another party already has party mobile \"9811111199\"",
          "amit: Another party already has party mobile \"9811111133\""}},
        // A row refused for one of its values gives its others up to the rows after it.
        {"a row refused for a name held outside the page and a take of its mobile",
         Json::array({party(a, "dev", "Amit", "9811111140"), party(a, "eli", "Eli", "9811111140")}),
         {"dev: Another party already has party name \"Amit\""}},
        {"a row refused for a name an earlier row takes and a take of its mobile",
         Json::array({party(a, "fay", "Fay", "9811111141"), party(a, "gus", "Fay", "9811111142"),
                      party(a, "hal", "Hal", "9811111142")}),
         {"gus: Another party already has party name \"Fay\""}},
        // The second row is first to its mobile until the first row's refusal takes its name back.
        {"a row refused once the row it took a name from is refused, and a take of its mobile",
         Json::array({party(a, "kim", "Amit", "9811111161", 2), party(a, "max", "Kim", "9811111163"),
                      party(a, "ned", "Ned", "9811111163")}),
         {"kim: Another party already has party name \"Amit\"",
          "max: Another party already has party name \"Kim\""}},
        // A row that keeps the mobile it holds keeps it against an earlier claimant, and so stays
        // first to the new name it takes: the later row wanting that name is the one refused.
        {"a holder keeps its mobile against an earlier row and is first to its new name",
         Json::array({party(a, "pia", "Pia", "9811111160"), party(a, "kim", "Kimaya", "9811111160", 2),
                      party(a, "raj", "Kimaya", "9811111170")}),
         {"pia: Another party already has party mobile \"9811111160\"",
          "raj: Another party already has party name \"Kimaya\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusals(a, c.page), c.refused);
    }
    std::map<std::string, std::string> mobiles;
    for (const auto& [id, change] : pulledChanges(a)) mobiles[id] = change["payload"].value("party_mobile", "");
    EXPECT_EQ(mobiles["amit"], "9811111199");
    EXPECT_EQ(mobiles["bela"], "9811111132");
    EXPECT_EQ(mobiles["chet"], "9811111133");
    for (const auto& [id, mobile] : {std::pair{"eli", "9811111140"}, std::pair{"hal", "9811111142"},
                                     std::pair{"ned", "9811111163"}, std::pair{"kim", "9811111160"}}) {
        EXPECT_EQ(mobiles[id], mobile) << id;
    }
}

// A version at the top of the 64-bit range overflowed at the next local edit of the row, and every
// later push of that machine was refused. Amounts beyond the books' ceiling were stored and then
// held aside by every machine that pulled them.
TEST_F(PushValidationTest, VersionsAndWholeNumbersStayWhereTheClientsCanStoreAndRaiseThem) {
    const Account a = account("kavya", "9000000055");
    constexpr std::int64_t kTop = (std::int64_t{1} << 53) - 1;
    constexpr std::int64_t kMostPaise = 10'000'000'000'000;
    const std::string range = "must lie within 9007199254740991 either side of 0";
    const auto countedOut = [](const std::string& changes) {
        return "It has been changed more times than sync can count (" + changes +
               " changes), so the server cannot take this change. Make a new one with its details and delete this "
               "one, and the new one syncs as usual.";
    };
    struct Case {
        const char* member;  // in the change, or "payload." + column
        Json value;
        std::string refusal;  // empty: stored; "<table> p" stands for the row
        std::string table = "party";
    };
    const Case cases[] = {
        {"row_version", INT64_MAX, countedOut("9223372036854775807")},
        {"row_version", 0, "Invalid change for party p"},
        {"row_version", std::int64_t{2147483648}, countedOut("2147483648")},
        // A row stored at the bound could never be changed again.
        {"row_version", std::int64_t{2147483647}, countedOut("2147483647")},
        {"row_version", std::int64_t{2147483646}, ""},
        {"payload.opening_balance_paise", kMostPaise, ""},
        {"payload.opening_balance_paise", -kMostPaise, ""},
        {"payload.opening_balance_paise", kMostPaise + 1, "Amount is too large"},
        {"payload.credit_limit_paise", -kMostPaise - 1, "Amount is too large"},
        {"payload.opening_balance_paise", kTop, "Amount is too large"},
        {"payload.opening_balance_paise", kTop + 1, "Column opening_balance_paise of party p " + range},
        {"payload.opening_balance_paise", INT64_MIN, "Column opening_balance_paise of party p " + range},
        {"payload.created_at", std::int64_t{1} << 62, "Column created_at of party p " + range},
        {"created_at", std::int64_t{1} << 62, "Column created_at of party p " + range},
        // An item's rates are picked from the books' lists: GST up to 40 %, cess up to 290 %.
        {"payload.gst_rate", 4000, "", "item"},
        {"payload.gst_rate", 4001, "Tax rate is out of range", "item"},
        {"payload.gst_rate", kTop, "Tax rate is out of range", "item"},
        {"payload.gst_rate", -1, "Tax rate is out of range", "item"},
        {"payload.cess_rate", 29000, "", "item"},
        {"payload.cess_rate", kTop, "Tax rate is out of range", "item"},
        {"payload.discount_value", kMostPaise + 1, "Amount is too large", "item"},
        // Quantities travel as decimal text, which every client reads exactly or not at all.
        {"payload.min_stock", "1000000000", "", "item"},
        {"payload.min_stock", "1e10", "Quantity is too large", "item"},
        {"payload.min_stock", "1e300", "Column min_stock of item p must be a number", "item"},
        {"payload.opening_stock", "plenty", "Column opening_stock of item p must be a number", "item"},
        {"payload.qty", "-1000000000", "", "stock_transaction"},
        {"payload.qty", "1000000000.001", "Quantity is too large", "stock_transaction"},
        {"payload.qty", "", "Column qty of stock_transaction p must be a number", "stock_transaction"},
    };
    // The item the stock movements are of.
    ASSERT_TRUE(refusals(a, Json::array({rowChange(a, "item", "stocked")}), "item").empty());
    int i = 0;
    for (const Case& c : cases) {
        const std::string id = "p" + std::to_string(i++);
        Json change = rowChange(a, c.table, id);
        change["payload"].erase("created_at");
        const std::string member = c.member;
        if (member.rfind("payload.", 0) == 0) change["payload"][member.substr(8)] = c.value;
        else change[member] = c.value;
        const std::vector<std::string> refused = refusals(a, Json::array({change}), c.table);
        if (c.refusal.empty()) {
            EXPECT_TRUE(refused.empty()) << member << " " << c.value.dump();
            continue;
        }
        std::string expected = c.refusal;
        if (const std::size_t at = expected.find(c.table + " p"); at != std::string::npos) {
            expected.replace(at + c.table.size() + 1, 1, id);
        }
        EXPECT_EQ(refused, std::vector<std::string>{id + ": " + expected}) << member << " " << c.value.dump();
    }
    // The reasons a person can act on reach the sync screen as they stand.
    for (const std::string& reason : {countedOut("2147483647"), std::string("Amount is too large"),
                                      std::string("Tax rate is out of range")}) {
        EXPECT_EQ(SyncReasonWords::of(reason, "0b6f7c1e-4f6a-4a57-9d55-3c1f2b0d9e11"), reason);
    }
}

// Every pull and sign-in looks for the company's current years; 50,000 pushed year rows once
// made an empty pull 250 times slower. A year starts on 1 April of a year the books keep, once.
TEST_F(PushValidationTest, YearRowsThatCannotBeYearsAreRefused) {
    const Account a = account("yamini", "9000000059");
    const std::int64_t seeded = a.signup["finanacialYears"][0]["start_date"];
    const std::string notAYear = "A financial year starts on 1 April of a year from 2000 to 2100";
    struct Case {
        const char* name;
        std::int64_t start;
        std::string refusal;  // empty: stored
    };
    const Case cases[] = {
        {"1 April 2030", FinancialYearCalc::forStartYear(2030).startMs, ""},
        {"1 April 2000", FinancialYearCalc::forStartYear(2000).startMs, ""},
        {"1 April 2100", FinancialYearCalc::forStartYear(2100).startMs, ""},
        {"1 April 1999", FinancialYearCalc::forStartYear(1999).startMs, notAYear},
        {"1 April 2101", FinancialYearCalc::forStartYear(2101).startMs, notAYear},
        {"a second after 1 April 2031", FinancialYearCalc::forStartYear(2031).startMs + 1000, notAYear},
        {"any number", 12345, notAYear},
        {"the seeded year's start again", seeded,
         "Another financial year already has start date \"" + std::to_string(seeded) + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "fy-" + std::to_string(c.start);
        const Json row{{"fy_id", id},           {"company_id", a.companyId}, {"start_date", c.start},
                       {"end_date", c.start + 1}, {"status", "CLOSED"},       {"created_at", 10},
                       {"updated_at", 10},      {"sync_version", 1},         {"is_deleted", 0},
                       {"device_id", "DESKTOP-A"}};
        const Json change{{"table_name", "financial_year"}, {"row_id", id}, {"operation", "UPDATE"},
                          {"payload", row}, {"row_version", 1}, {"device_id", "DESKTOP-A"}, {"updated_at", 10}};
        const Reply reply = push(a, Json::array({change}));
        ASSERT_EQ(reply.status, 200);
        if (c.refusal.empty()) {
            EXPECT_TRUE(reply.body["refused"].empty()) << reply.body.dump();
        } else {
            ASSERT_EQ(reply.body["refused"].size(), 1u);
            EXPECT_EQ(reply.body["refused"][0]["reason"], c.refusal);
        }
    }
    EXPECT_EQ(post("sync/pull", pullBody(a.companyId, 0, nullptr), a.token).status, 200);
}

// A posting without its number would stand in place of the stored posting, which could no longer be
// told apart from it. Refused alone, it leaves the stored posting as it was; an empty save is a value
// of its own, and a row of an earlier version, which names no save, is still taken.
TEST_F(PushValidationTest, APostedRowWithoutItsNumberIsRefusedAndTheStoredPostingStands) {
    const Account a = account("nidhi", "9000000060");
    const std::string year = a.signup["finanacialYears"][0]["fy_id"];
    // Version `version` of sale invoice inv1, posted unless said otherwise; a null value leaves
    // its column out, as a machine of an earlier version sends it.
    const auto invoice = [&](std::int64_t version, const Json& number, const Json& save,
                             const char* status = "POSTED") {
        Json row{{"doc_id", "inv1"},         {"company_id", a.companyId}, {"fy_id", year},
                 {"party_name", "Bina"},     {"party_pincode", "560001"}, {"party_state", "Karnataka"},
                 {"party_mobile", "9811111111"}, {"ship_party_name", "Bina"}, {"ship_party_pincode", "560001"},
                 {"ship_party_state", "Karnataka"}, {"ship_party_mobile", "9811111111"}, {"doc_type", "SALE"},
                 {"doc_date", 10},           {"due_date", 10},            {"subtotal_paise", 100},
                 {"taxable_amount_paise", 100}, {"grand_total_paise", 100}, {"payable_amount_paise", 100},
                 {"status", status},         {"created_at", 10},          {"updated_at", 10},
                 {"sync_version", version},  {"is_deleted", 0},           {"device_id", "DESKTOP-A"}};
        if (!number.is_null()) row["doc_number"] = number;
        if (!save.is_null()) row["line_save"] = save;
        return Json{{"table_name", "invoice"}, {"row_id", "inv1"}, {"operation", "UPDATE"}, {"payload", row},
                    {"row_version", version}, {"device_id", "DESKTOP-A"}, {"updated_at", 10}};
    };
    const auto stored = [&] { return pulledChanges(a).at("inv1")["payload"]; };
    // A draft carries no number yet.
    ASSERT_TRUE(refusals(a, Json::array({invoice(1, nullptr, nullptr, "DRAFT")}), "invoice").empty());
    ASSERT_TRUE(refusals(a, Json::array({invoice(2, "INV/1", "1:A")}), "invoice").empty());

    const std::string noNumber =
        "It is marked as posted but carries no number, so it was not stored: a posted document always has its number";
    const std::string postedFirst =
        "Another computer posted it first, so that posting stands and this computer's posting is undone when it arrives";
    struct Case {
        const char* what;
        Json change;
        std::string refusal;
    };
    const Case cases[] = {
        {"an empty number and an empty save", invoice(3, "", ""), noNumber},
        {"no number and an empty save", invoice(3, nullptr, ""), noNumber},
        {"no number and no save, as from an earlier version", invoice(3, nullptr, nullptr), noNumber},
        {"an empty save and another number", invoice(4, "INV/3", ""), postedFirst},
        {"an empty save and the same number", invoice(4, "INV/1", ""), postedFirst},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusals(a, Json::array({c.change}), "invoice"), std::vector<std::string>{"inv1: " + c.refusal})
            << c.what;
        const Json kept = stored();
        EXPECT_EQ(kept.value("doc_number", Json()), "INV/1") << c.what;
        EXPECT_EQ(kept.value("line_save", Json()), "1:A") << c.what;
        EXPECT_EQ(kept["sync_version"], 2) << c.what;
    }

    // The same posting changed later on a machine of an earlier version, which names no save.
    EXPECT_TRUE(refusals(a, Json::array({invoice(5, "INV/1", nullptr)}), "invoice").empty());
    EXPECT_EQ(stored()["sync_version"], 5);
}

TEST_F(PushValidationTest, ARowOfAnotherCompanyOfTheTenantIsRefusedNotMovedOrDropped) {
    const Account a = account("pari", "9000000052");
    const Reply created = post("misc/create-company", Json{{"company", {{"company_name", "Second"}}}}, a.token);
    ASSERT_EQ(created.status, 201);
    Account second = a;
    second.companyId = created.body["company"]["company_id"];
    ASSERT_EQ(push(second, Json::array({partyChange(second.companyId, "shared", 5, 10, "Second's")})).status, 200);

    const std::string message = "Change of party shared belongs to another company";
    // Filed under the push's company, but the row is the second company's (and newer: once this
    // was answered "success" and dropped).
    const Reply stolen = push(a, Json::array({partyChange(a.companyId, "shared", 1, 10, "Mine")}));
    EXPECT_EQ(stolen.status, 400);
    EXPECT_EQ(stolen.body.value("error", ""), message);
    // Named as the second company's row, in the first company's push.
    const Reply foreign = push(a, Json::array({partyChange(second.companyId, "shared", 9, 10, "Moved")}));
    EXPECT_EQ(foreign.status, 400);
    EXPECT_EQ(foreign.body.value("error", ""), message);
    const Reply companyRow =
        push(a, Json::array({Json{{"table_name", "company"}, {"row_id", second.companyId}, {"operation", "UPDATE"},
                                  {"payload", created.body["company"]}, {"row_version", 9}, {"device_id", "X"},
                                  {"created_at", 1}, {"updated_at", 10}}}));
    EXPECT_EQ(companyRow.status, 400);

    EXPECT_TRUE(pulledIds(a).empty());
    const Reply page =
        post("sync/full/table", Json{{"company_id", second.companyId}, {"table_name", "party"}}, a.token);
    ASSERT_EQ(page.status, 200);
    ASSERT_EQ(page.body["rows"].size(), 2u);
    EXPECT_EQ(page.body["rows"][1]["party_name"], "Second's");
}

TEST_F(PushValidationTest, WronglyTypedCursorsAndPagesAreRefused) {
    const Account a = account("qadir", "9000000053");
    const std::pair<const char*, Json> cases[] = {
        {"sync/pull", Json{{"last_pulled_at", "0"}, {"last_row_id", nullptr}, {"company_id", a.companyId}}},
        {"sync/pull", Json{{"last_pulled_at", 1.5}, {"last_row_id", nullptr}, {"company_id", a.companyId}}},
        {"sync/pull", Json{{"last_pulled_at", 0}, {"last_row_id", 12}, {"company_id", a.companyId}}},
        {"sync/pull", Json{{"last_pulled_at", 18446744073709551615ULL}, {"company_id", a.companyId}}},
        {"sync/full/table", Json{{"company_id", a.companyId}, {"table_name", "party"}, {"offset", "0"}}},
        {"sync/full/table", Json{{"company_id", a.companyId}, {"table_name", "party"}, {"offset", 0}, {"limit", 4.5}}},
    };
    for (const auto& [path, body] : cases) {
        const Reply reply = post(path, body, a.token);
        EXPECT_EQ(reply.status, 400) << path << " " << body.dump();
        EXPECT_TRUE(reply.body.value("error", "").find("must be") != std::string::npos) << reply.body.dump();
    }
    // Null and absent members are the cursor's start.
    EXPECT_EQ(post("sync/pull", Json{{"last_pulled_at", nullptr}, {"company_id", a.companyId}}, a.token).status, 200);
}

}  // namespace
}  // namespace qv::test
