/*
 * Checks the report queries of MiscRepo against rows written straight into a test database, so
 * that expected figures can be worked out from the inserts beside them. The fixture seeds two
 * companies and three financial years, and its helpers write vouchers, whose legs feed the party
 * balances and ledgers, and invoices, which feed the revenue trend and the counts. A test inserts
 * its rows, some of them deleted or from another year or company, then compares totals, order and
 * paging. The trend also depends on the installed clock, which its test moves from case to case.
 */
#include "db/reports/MiscRepo.h"

#include "support/FixedClock.h"
#include "base/LocalTime.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace qv {
namespace {

// Local (Asia/Kolkata under the test runner) wall-clock time as ms since the epoch.
std::int64_t local(int year, int month, int day, int hour = 0, int minute = 0) {
    return LocalTime::at(year, month, day, hour, minute);
}

struct Leg {
    std::string accountId;
    std::string partyAccountId;  // empty for none
    std::int64_t debit;
    std::int64_t credit;
};

class MiscRepoTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    FixedClock clock{local(2025, 1, 15, 14, 30)};  // a Wednesday
    // Shared by vouchers, legs and invoices under the prefixes v, l and d. The first two-leg
    // voucher takes v1, l2 and l3, the next starts at v4, so ids do not repeat within a test.
    int nextId = 0;

    // fy1 of c1 and fy2 of c2 cover the same dates, which lets a test tell a company filter from a
    // date filter. The clock is installed globally while the object belongs to the fixture, so
    // TearDown must take it out before the member is destroyed.
    void SetUp() override {
        files.seedCompany("c1");
        files.seedCompany("c2");
        files.seedYear("fy0", "c1", local(2023, 4, 1), local(2024, 3, 31));
        files.seedYear("fy1", "c1", local(2024, 4, 1), local(2025, 3, 31));
        files.seedYear("fy2", "c2", local(2024, 4, 1), local(2025, 3, 31));
        Clock::install(&clock);
        for (const char* code : {"SALE", "CASH", "CUST_ADVANCE"}) {
            account(std::string("sys-") + code, std::string(code) + " account");
        }
    }
    void TearDown() override { Clock::install(nullptr); }

    Database& db() { return files.db(); }

    void account(const std::string& id, const std::string& name, const std::string& company = "c1", int active = 1) {
        db().insert("account", {{"account_id", id},   {"company_id", company}, {"account_name", name},
                                {"account_type", "Asset"}, {"is_active", active}, {"created_at", 0},
                                {"updated_at", 0},    {"device_id", "dev"}});
    }

    // Writes the header, then one row per leg under the same transaction id. A date of 0 stands
    // for 10 January 2025. Legs are stored as given, with no check that they balance, and an empty
    // party becomes a null column rather than an empty string.
    void voucher(const std::vector<Leg>& legs, std::int64_t date = 0, const std::string& fy = "fy1",
                 int deleted = 0, const std::string& company = "c1", const std::string& type = "SALE") {
        std::string id = "v" + std::to_string(++nextId);
        db().insert("transactions", {{"transaction_id", id}, {"company_id", company}, {"fy_id", fy},
                                     {"voucher_no", id},     {"transaction_type", type},
                                     {"transaction_date", date ? date : local(2025, 1, 10)},
                                     {"is_deleted", deleted}, {"created_at", 0}, {"updated_at", 0},
                                     {"device_id", "dev"}});
        for (const Leg& leg : legs) {
            db().insert("transaction_line",
                        {{"transaction_line_id", "l" + std::to_string(++nextId)}, {"transaction_id", id},
                         {"company_id", company}, {"account_id", leg.accountId},
                         {"party_account_id", leg.partyAccountId.empty() ? Json() : Json(leg.partyAccountId)},
                         {"debit_paise", leg.debit}, {"credit_paise", leg.credit}, {"created_at", 0},
                         {"updated_at", 0}, {"device_id", "dev"}});
        }
    }

    // A sale to the party (it owes `amount`) or, for a negative amount, a purchase from it.
    void partyVoucher(const std::string& party, std::int64_t amount, const std::string& fy = "fy1", int deleted = 0) {
        // The sign picks the side and the negation keeps the stored paise positive: -60000 for
        // supp-s debits cash and credits the party with 60000. The other leg names no party, so it
        // adds to no party's balance.
        if (amount > 0) {
            voucher({{party, party, amount, 0}, {"sys-SALE", "", 0, amount}}, 0, fy, deleted);
        } else {
            voucher({{"sys-CASH", "", -amount, 0}, {party, party, 0, -amount}}, 0, fy, deleted);
        }
    }

    void invoice(const std::string& type, std::int64_t date, std::int64_t payable, int deleted = 0,
                 const std::string& fy = "fy1", const std::string& status = "POSTED") {
        std::string id = "d" + std::to_string(++nextId);
        db().insert("invoice", {{"doc_id", id},          {"company_id", "c1"},     {"fy_id", fy},
                                {"party_name", "P"},      {"party_pincode", "1"},   {"party_state", "S"},
                                {"party_mobile", "9"},    {"ship_party_name", "P"}, {"ship_party_pincode", "1"},
                                {"ship_party_state", "S"}, {"ship_party_mobile", "9"}, {"doc_number", id},
                                {"doc_type", type},       {"doc_date", date},       {"due_date", date},
                                {"subtotal_paise", payable}, {"taxable_amount_paise", payable},
                                {"grand_total_paise", payable}, {"payable_amount_paise", payable},
                                {"status", status},       {"is_deleted", deleted},  {"created_at", 0},
                                {"updated_at", 0},        {"device_id", "dev"}});
    }
};

TEST_F(MiscRepoTest, PartyBalancesAreSummedPerSideNeverNetted) {
    account("cust-a", "Asha Traders");
    account("cust-b", "Bharat 100% Stores");
    account("supp-s", "Sagar Supplies");
    account("even", "Even Steven");
    account("idle", "Idle Customer", "c1", 0);
    account("other", "Other Company Party", "c2");
    partyVoucher("cust-a", 50000);
    partyVoucher("cust-a", 25000);
    // An advance leg names the customer through its party account and counts for it.
    voucher({{"sys-CASH", "", 15000, 0}, {"sys-CUST_ADVANCE", "cust-a", 0, 15000}});
    partyVoucher("cust-b", 40000);
    partyVoucher("supp-s", -60000);
    // The two sides cancel, 12000 - 12000 = 0, so this party appears neither among the customers
    // nor among the suppliers below.
    partyVoucher("even", 12000);
    partyVoucher("even", -12000);
    partyVoucher("idle", 99999);
    partyVoucher("cust-b", 70000, "fy1", 1);  // deleted voucher
    partyVoucher("cust-b", 80000, "fy0");     // last year's, still owed this year
    voucher({{"other", "other", 33300, 0}, {"sys-SALE", "", 0, 33300}}, 0, "fy2", 0, "c2");

    // Last year's debt and an inactive party's legs stay in the books and count.
    EXPECT_EQ(MiscRepo::getReceivables("c1", "fy1"), 279999);
    // Balances are formed per party and then totalled by side: 60000 + 120000 + 99999 = 279999
    // receivable, with the 60000 owed to supp-s kept apart. Netting the sides would give 219999.
    EXPECT_EQ(MiscRepo::getPayables("c1", "fy1"), 60000);
    // Asked for fy0, the balance stops at that year and leaves out the later vouchers, whereas fy1
    // carries the earlier year in.
    EXPECT_EQ(MiscRepo::getReceivables("c1", "fy0"), 80000);
    EXPECT_EQ(MiscRepo::getPayables("c1", "fy0"), 0);
    EXPECT_EQ(MiscRepo::getReceivables("c2", "fy1"), 0);

    using Rows = std::vector<Json>;
    // Largest balance first. The advance lowers cust-a to 50000 + 25000 - 15000 = 60000; cust-b
    // owes 40000 + 80000 = 120000, without the deleted 70000.
    EXPECT_EQ(MiscRepo::getCustomerReceivables("c1", "fy1", 0, ""),
              (Rows{{{"account_id", "cust-b"}, {"customerName", "Bharat 100% Stores"}, {"amount", 120000}},
                    {{"account_id", "idle"}, {"customerName", "Idle Customer"}, {"amount", 99999}},
                    {{"account_id", "cust-a"}, {"customerName", "Asha Traders"}, {"amount", 60000}}}));
    // The third argument skips rows, not pages: 1 drops cust-b alone.
    EXPECT_EQ(MiscRepo::getCustomerReceivables("c1", "fy1", 1, ""),
              (Rows{{{"account_id", "idle"}, {"customerName", "Idle Customer"}, {"amount", 99999}},
                    {{"account_id", "cust-a"}, {"customerName", "Asha Traders"}, {"amount", 60000}}}));
    EXPECT_EQ(MiscRepo::getSupplierPayables("c1", "fy1", 0, ""),
              (Rows{{{"account_id", "supp-s"}, {"supplierName", "Sagar Supplies"}, {"amount", 60000}}}));

    struct Search {
        std::string text;
        std::vector<std::string> accounts;
    };
    // Search text is matched inside the name, ignoring case, as plain characters. As wildcards, %
    // and _ would match all three debtors; taken literally, % finds the one name with a percent
    // sign and _ finds none. The quoted text must likewise arrive as data, not as part of the
    // statement.
    const Search searches[] = {
        {"trad", {"cust-a"}}, {"100%", {"cust-b"}}, {"%", {"cust-b"}}, {"_", {}}, {"' OR 1=1 --", {}},
    };
    for (const Search& s : searches) {
        SCOPED_TRACE(s.text);
        std::vector<std::string> found;
        for (const Json& row : MiscRepo::getCustomerReceivables("c1", "fy1", 0, s.text)) {
            found.push_back(row["account_id"]);
        }
        EXPECT_EQ(found, s.accounts);
    }
}

TEST_F(MiscRepoTest, PartyListsComeTwentyToAPage) {
    // The parties owe 1000 to 1022. With the largest first, the first page runs from 1022 down to
    // 1003, and skipping 20 rows leaves 1002, 1001 and 1000.
    for (int i = 0; i < 23; ++i) {
        std::string id = "p" + std::to_string(100 + i);
        account(id, "Party " + std::to_string(100 + i));
        partyVoucher(id, 1000 + i);
    }
    std::vector<Json> first = MiscRepo::getCustomerReceivables("c1", "fy1", 0, "party");
    std::vector<Json> rest = MiscRepo::getCustomerReceivables("c1", "fy1", 20, "party");
    ASSERT_EQ(first.size(), 20u);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(first.front()["amount"], 1022);
    EXPECT_EQ(rest.back()["amount"], 1000);
}

TEST_F(MiscRepoTest, LedgerListsThePartysLegsOfTheYearInDateOrderTenAtATime) {
    account("cust-a", "Asha Traders");
    account("cust-b", "Bharat Stores");
    // Days are inserted backwards so that rows returned in insertion order would fail the date
    // checks below.
    for (int day = 12; day >= 1; --day) {
        voucher({{"cust-a", "cust-a", 100 * day, 0}, {"sys-SALE", "", 0, 100 * day}}, local(2025, 1, day));
    }
    // This leg sits on the advance account and reaches the ledger through its party account,
    // making 12 + 1 = 13 rows. The three vouchers after it must stay out.
    voucher({{"sys-CASH", "", 77, 0}, {"sys-CUST_ADVANCE", "cust-a", 0, 77}}, local(2025, 1, 1), "fy1", 0, "c1",
            "ADVANCE_RECEIVED");
    voucher({{"cust-a", "cust-a", 5, 0}, {"sys-SALE", "", 0, 5}}, local(2025, 1, 2), "fy1", 1);
    voucher({{"cust-a", "cust-a", 6, 0}, {"sys-SALE", "", 0, 6}}, local(2024, 1, 2), "fy0");
    voucher({{"cust-b", "cust-b", 7, 0}, {"sys-SALE", "", 0, 7}}, local(2025, 1, 2));

    std::vector<Json> first = MiscRepo::getCustomerLedger("cust-a", "c1", "fy1", 0);
    // The supplier call continues the customer call's list, because for the same account both
    // return the same legs. Skipping 10 of 13 rows leaves 3.
    std::vector<Json> rest = MiscRepo::getSupplierLedger("cust-a", "c1", "fy1", 10);
    ASSERT_EQ(first.size(), 10u);
    ASSERT_EQ(rest.size(), 3u);
    // Two legs on 1 January: the sale's and the advance's, in leg-id order.
    EXPECT_EQ(first[0]["transactionDate"], local(2025, 1, 1));
    EXPECT_EQ(first[1]["transactionDate"], local(2025, 1, 1));
    EXPECT_EQ(first[2], Json({{"transaction_id", first[2]["transaction_id"]},
                              {"debit_paise", 200},
                              {"credit_paise", 0},
                              {"description", nullptr},
                              {"transactionDate", local(2025, 1, 2)},
                              {"type", "SALE"}}));
    // From index 2 on, a row's index in the full list equals its day, so the last row is the 12th
    // with 100 * 12 = 1200.
    EXPECT_EQ(rest.back()["debit_paise"], 1200);
    EXPECT_TRUE(MiscRepo::getCustomerLedger("cust-a", "c2", "fy1", 0).empty());
}

TEST_F(MiscRepoTest, RevenueTrendBucketsLiveInvoicesOfTheWindow) {
    const std::int64_t today = local(2025, 1, 15);
    invoice("SALE", local(2025, 1, 15, 10, 15), 1000, 0, "fy1", "DRAFT");
    invoice("SALE", local(2025, 1, 15, 10, 45), 2000);
    invoice("PURCHASE", local(2025, 1, 15, 10, 30), 500);
    invoice("SALE", local(2025, 1, 15, 11), 9999, 1);           // deleted
    invoice("SALE", local(2025, 1, 15, 11), 8888, 0, "fy0");    // another year
    invoice("SALE", local(2025, 1, 14, 9), 700);                // yesterday
    invoice("SALE", local(2025, 1, 13), 300);                   // Monday 00:00
    invoice("SALE", local(2025, 1, 12, 23, 59), 50);            // the Sunday before
    invoice("SALE", local(2025, 1, 20), 60);                    // next Monday 00:00
    invoice("SALE", local(2025, 2, 1), 900);                    // 1st of next month 00:00
    invoice("SALE", local(2024, 12, 31, 12), 40);

    using Bucket = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
    // A bucket is start time, sales and purchases, one per day here. The window includes an
    // invoice dated exactly at the next Monday's midnight but not the one from Sunday 23:59. The
    // 15th adds 1000 + 2000 = 3000 in sales, draft included.
    const std::vector<Bucket> week = {{local(2025, 1, 13), 300, 0}, {local(2025, 1, 14), 700, 0},
                                      {today, 3000, 500},           {local(2025, 1, 20), 60, 0}};
    std::vector<Bucket> month = {{local(2025, 1, 12), 50, 0}};
    month.insert(month.end(), week.begin(), week.end());
    month.push_back({local(2025, 2, 1), 900, 0});
    std::vector<Bucket> year = {{local(2024, 12, 31), 40, 0}};
    year.insert(year.end(), month.begin(), month.end());

    struct Case {
        std::string range;
        std::int64_t now;
        std::vector<Bucket> buckets;
    };
    // day cuts into hours, so 10:15, 10:30 and 10:45 share the 10:00 bucket, and an unknown range
    // behaves like day. A window covers its whole period rather than ending at now: asked at
    // Monday 00:00, week still lists the days that follow. On 1 April the window moves to the new
    // year, where no invoice lies.
    const Case cases[] = {
        {"day", local(2025, 1, 15, 14, 30), {{local(2025, 1, 15, 10), 3000, 500}}},
        {"anything", local(2025, 1, 15, 14, 30), {{local(2025, 1, 15, 10), 3000, 500}}},
        {"week", local(2025, 1, 15, 14, 30), week},
        {"week", local(2025, 1, 19, 23, 59), week},  // Sunday belongs to the week begun on Monday
        {"week", local(2025, 1, 13), week},
        {"month", local(2025, 1, 31, 23, 59), month},
        {"financialYear", local(2025, 3, 31, 12), year},
        {"financialYear", local(2025, 4, 1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range + " " + std::to_string(c.now));
        clock.set(c.now);
        std::vector<Bucket> got;
        for (const Json& row : MiscRepo::getRevenueTrend(c.range, "c1", "fy1")) {
            got.emplace_back(row["docDate"], row["sales"], row["purchase"]);
        }
        EXPECT_EQ(got, c.buckets);
    }
    // Nine live invoices belong to fy1, yet 8 are counted, so the count filters more narrowly than
    // the trend does.
    EXPECT_EQ(MiscRepo::getInvoiceCount("c1", "fy1"), 8);
    EXPECT_EQ(MiscRepo::getInvoiceCount("c1", "fy0"), 1);
    EXPECT_EQ(MiscRepo::getInvoiceCount("c2", "fy2"), 0);
}

TEST_F(MiscRepoTest, TenantIsFoundOnlyWhenLive) {
    db().insert("tenant", {{"tenant_id", "t9"}, {"tenant_name", "Gone"}, {"created_at", 0}, {"updated_at", 0},
                           {"is_deleted", 1}, {"device_id", "dev"}});
    // This test does not insert t1: the row comes with the seeded data, already named Tenant.
    db().execute("UPDATE tenant SET device_id = 'dev' WHERE tenant_id = 't1'");
    std::optional<Tenant> tenant = MiscRepo::getTenant("t1");
    ASSERT_TRUE(tenant);
    EXPECT_EQ(tenant->tenantName, "Tenant");
    EXPECT_FALSE(MiscRepo::getTenant("t9"));
    EXPECT_FALSE(MiscRepo::getTenant("nobody"));
}

}  // namespace
}  // namespace qv
