#include "BooksInvariants.h"
#include "TestDatabase.h"
#include "books/SyntheticBooks.h"
#include "db/reports/MiscRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/ledger/TransactionRepo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qv::test {
namespace {

using ::testing::IsEmpty;

std::int64_t asInt(const Json& value) { return value.is_null() ? 0 : value.get<std::int64_t>(); }

// A few hundred invoices with everything around them, written once through the real posting
// paths and shared by the checks below.
class BooksInvariantTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<TestDatabase> files;
    static inline BooksSummary summary;

    static void SetUpTestSuite() {
        files = std::make_unique<TestDatabase>();
        summary = SyntheticBooks(20240401).generate(300);
    }
    static void TearDownTestSuite() { files.reset(); }

    static Database& db() { return files->db(); }
    static const std::string& company() { return summary.companyId; }
    static const std::string& year() { return summary.fyId; }

    // Debits less credits of every leg carrying the party account, per party account, read
    // straight from the legs.
    static std::vector<Json> legBalances() {
        return db().query(
            "SELECT p.party_type, p.account_id, COALESCE(SUM(l.debit_paise), 0) - COALESCE(SUM(l.credit_paise), 0)"
            " AS balance FROM party p JOIN transaction_line l ON l.party_account_id = p.account_id"
            " WHERE p.company_id = ? GROUP BY p.account_id",
            Json::array({company()}));
    }
};

TEST_F(BooksInvariantTest, EveryVoucherBalancesOnKnownAccountsAndStockEqualsItsMovements) {
    EXPECT_THAT(BooksInvariants::violations(db(), company()), IsEmpty());

    // The sequence reached every kind of posting, so the checks above covered them all.
    std::set<std::string> kinds;
    for (const Json& row : db().query("SELECT DISTINCT transaction_type FROM transactions WHERE company_id = ?",
                                      Json::array({company()}))) {
        kinds.insert(row.at("transaction_type").get<std::string>());
    }
    for (const char* kind : {"SALE", "PURCHASE", "CREDIT_NOTE", "DEBIT_NOTE", "PAYMENT_RECEIVED", "PAYMENT_OUT",
                             "EXPENSES", "ADVANCE_RECEIVED", "ADVANCE_ADJUSTED", "STOCK_ADJ", "OPENING_BALANCE"}) {
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
    EXPECT_EQ(summary.sales, 300);
    EXPECT_GT(summary.ordersCancelled + summary.ordersInvoiced, 0);
}

TEST_F(BooksInvariantTest, EachPartyBalanceAndLedgerAddUpToItsLegs) {
    const auto balances = legBalances();
    ASSERT_GT(balances.size(), 10u);
    const auto byParty = PartyRepo::getPartyBalances(year(), company());
    for (const Json& row : balances) {
        const std::string account = row.at("account_id").get<std::string>();
        const std::int64_t expected = asInt(row.at("balance"));
        const auto party = db().queryOne("SELECT party_id FROM party WHERE account_id = ?", Json::array({account}));
        const std::string partyId = party->at("party_id").get<std::string>();
        EXPECT_EQ(PartyRepo::getPartyBalance(partyId, year(), company()), expected) << account;
        EXPECT_EQ(byParty.count(partyId) ? byParty.at(partyId) : 0, expected) << account;

        std::int64_t ledger = 0;
        for (std::int64_t offset = 0;; offset += 10) {
            const auto page = MiscRepo::getCustomerLedger(account, company(), year(), offset);
            for (const Json& leg : page) ledger += asInt(leg.at("debit_paise")) - asInt(leg.at("credit_paise"));
            if (page.size() < 10) break;
        }
        EXPECT_EQ(ledger, expected) << account;
    }
}

TEST_F(BooksInvariantTest, ReceivablesAndPayablesSumEachSideWithoutNetting) {
    std::int64_t owedToUs = 0;
    std::int64_t owedByUs = 0;
    for (const Json& row : legBalances()) {
        const std::int64_t balance = asInt(row.at("balance"));
        (balance > 0 ? owedToUs : owedByUs) += balance > 0 ? balance : -balance;
    }
    // Both sides are open in these books, so a netted total could not pass.
    ASSERT_GT(owedToUs, 0);
    ASSERT_GT(owedByUs, 0);
    EXPECT_EQ(MiscRepo::getReceivables(company(), year()), owedToUs);
    EXPECT_EQ(MiscRepo::getPayables(company(), year()), owedByUs);

    std::int64_t listedReceivable = 0;
    for (std::int64_t offset = 0;; offset += 20) {
        const auto page = MiscRepo::getCustomerReceivables(company(), year(), offset, "");
        for (const Json& row : page) listedReceivable += asInt(row.at("amount"));
        if (page.size() < 20) break;
    }
    std::int64_t listedPayable = 0;
    for (std::int64_t offset = 0;; offset += 20) {
        const auto page = MiscRepo::getSupplierPayables(company(), year(), offset, "");
        for (const Json& row : page) listedPayable += asInt(row.at("amount"));
        if (page.size() < 20) break;
    }
    EXPECT_EQ(listedReceivable, owedToUs);
    EXPECT_EQ(listedPayable, owedByUs);
}

// Receipts and payments are placed oldest invoice first on what is still open after every
// earlier settlement, advances applied included, so no invoice without a note ends up settled
// beyond its amount.
TEST_F(BooksInvariantTest, NoInvoiceIsSettledBeyondItsAmount) {
    const auto invoices = db().query(
        "SELECT i.doc_number, i.doc_type, p.account_id FROM invoice i JOIN party p ON p.party_id = i.party_id"
        " WHERE i.company_id = ? AND NOT EXISTS (SELECT 1 FROM credit_debit_note n"
        "   WHERE n.company_id = i.company_id AND n.reference_no = i.doc_number)",
        Json::array({company()}));
    ASSERT_GT(invoices.size(), 100u);
    int settledInFull = 0;
    for (const Json& row : invoices) {
        const std::string number = row.at("doc_number").get<std::string>();
        const std::int64_t owing = TransactionRepo::getInvoiceOutstanding(row.at("account_id").get<std::string>(),
                                                                          number, year(), company());
        // A sale leaves a debit on the customer, a purchase a credit on the supplier.
        const std::int64_t open = row.at("doc_type") == "SALE" ? owing : -owing;
        EXPECT_GE(open, 0) << number;
        settledInFull += open == 0 ? 1 : 0;
    }
    EXPECT_GT(settledInFull, 0);
}

TEST(SyntheticBooksTest, SameSeedWritesTheSameBooks) {
    const auto dump = [](std::uint64_t seed) {
        TestDatabase files;
        SyntheticBooks(seed).generate(25);
        std::vector<Json> rows = files.db().query(
            "SELECT t.transaction_id, t.voucher_no, t.transaction_type, t.transaction_date, l.account_id,"
            " l.debit_paise, l.credit_paise, l.party_account_id FROM transactions t"
            " JOIN transaction_line l ON l.transaction_id = t.transaction_id ORDER BY l.rowid");
        for (const Json& row : files.db().query("SELECT item_id, qty, unit_amount_paise FROM stock_transaction"
                                                " ORDER BY rowid")) {
            rows.push_back(row);
        }
        return rows;
    };
    const auto first = dump(5);
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, dump(5));
    EXPECT_NE(first, dump(6));
}

}  // namespace
}  // namespace qv::test
