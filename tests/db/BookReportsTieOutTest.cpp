/*
 * Generates random books for a seed and a number of years, reads them through the report repos and
 * compares the results with sums that plain SQL takes from the posted rows. SetUp finds the year's
 * bounds and a date in the middle of the vouchers, and the check methods take these as their
 * dates. One test covers the statements and the party ledgers, the other the registers and stock.
 * Where a report can be read in pages, the pages are joined and must equal the report read whole.
 */
#include "TestDatabase.h"
#include "base/Decimal.h"
#include "books/SyntheticBooks.h"
#include "db/partybooks/OutstandingRepo.h"
#include "db/partybooks/PartyLedgerRepo.h"
#include "db/registers/RegisterRepo.h"
#include "db/registers/StockSummaryRepo.h"
#include "db/statements/DayBounds.h"
#include "db/statements/StatementRepo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {
namespace {

// SQL's SUM over no rows is NULL, which becomes 0 here. Text becomes 0 as well, so pass it integer
// columns.
std::int64_t num(const Json& value) { return value.is_number() ? value.get<std::int64_t>() : 0; }

// Random books from the books tool, of one year or of two that the documents cross (the first
// closed part-way through the second), checked against the legs, documents and movements they
// were posted as. Every statement must tie out with the others to the paisa; balances run over
// the years, income and expense start again each year.
class BookReportsTieOutTest : public ::testing::TestWithParam<std::tuple<std::uint64_t, int>> {
protected:
    void SetUp() override {
        // The generator is handed no database, so the one opened here has to exist before it runs;
        // the queries below then find the books in it.
        files_ = std::make_unique<TestDatabase>();
        summary_ = SyntheticBooks(std::get<0>(GetParam())).generate(120, {}, std::get<1>(GetParam()));
        const auto year = db().queryOne("SELECT start_date, end_date FROM financial_year WHERE fy_id = ?",
                                        Json::array({fy()}));
        yearStart_ = year->at("start_date").get<std::int64_t>();
        yearEnd_ = year->at("end_date").get<std::int64_t>();
        // A day in the middle of the books, so the statements are read both through the year's
        // running totals and around them.
        const auto middle = db().queryOne(
            "SELECT transaction_date AS d FROM transactions WHERE company_id = ?1 AND fy_id = ?2"
            " ORDER BY transaction_date LIMIT 1"
            " OFFSET (SELECT COUNT(*) / 2 FROM transactions WHERE company_id = ?1 AND fy_id = ?2)",
            Json::array({company(), fy()}));
        middle_ = middle->at("d").get<std::int64_t>();
    }
    void TearDown() override { files_.reset(); }

    Database& db() { return files_->db(); }
    const std::string& company() const { return summary_.companyId; }
    const std::string& fy() const { return summary_.fyId; }

    // Accounts of these types start again each year, so legSums keeps their earlier legs out of
    // the account sums. The other types run on over the years.
    static bool nominal(const std::string& type) {
        return type == "Income" || type == "Expense" || type == "Adjustment";
    }

    // Debits and credits of each account up to `to`, summed straight from the legs: an asset,
    // liability or equity account over every year, income and expense over the year's vouchers.
    // The earlier years' income less expense comes back in `earlierProfit`.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> legSums(std::int64_t to,
                                                                         std::int64_t* earlierProfit = nullptr) {
        std::map<std::string, std::pair<std::int64_t, std::int64_t>> sums;
        if (earlierProfit) *earlierProfit = 0;
        // The 3 in GROUP BY is the third selected column, ours. An account with legs both inside
        // and outside the year therefore comes back as two rows, which lets the loop treat the two
        // parts differently.
        for (const Json& row : db().query(
                 "SELECT a.account_name AS name, a.account_type AS type, t.fy_id = ? AS ours,"
                 " SUM(l.debit_paise) AS d, SUM(l.credit_paise) AS c"
                 " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
                 " JOIN account a ON a.account_id = l.account_id WHERE t.company_id = ?"
                 " AND t.is_deleted = 0 AND t.transaction_date <= ? GROUP BY a.account_id, 3",
                 Json::array({fy(), company(), to}))) {
            const bool ours = num(row.at("ours")) == 1;
            if (nominal(row.at("type").get<std::string>()) && !ours) {
                // Credits less debits, so a profit is positive: earlier income credited with 500
                // and expense debited with 300 give 500 - 300 = 200. These legs go into no
                // account's sum.
                if (earlierProfit) *earlierProfit += num(row.at("c")) - num(row.at("d"));
                continue;
            }
            // The two rows of an asset, liability or equity account are added up here under one
            // name. The name is the key because checkTrialBalance looks accounts up by it, so
            // names must be unique within the company.
            auto& [debit, credit] = sums[row.at("name").get<std::string>()];
            debit += num(row.at("d"));
            credit += num(row.at("c"));
        }
        return sums;
    }

    // Credits less debits of the account of `code` over the year's live vouchers in [from, to].
    std::int64_t creditMovement(const std::string& code, std::int64_t from, std::int64_t to) {
        // An aggregate without GROUP BY returns one row even when no leg matches, so there is a
        // row to dereference; its NULL then becomes 0. The bounds are compared with the stored
        // times as they stand, so callers pass the start and end of a day.
        return num(db().queryOne(
            "SELECT SUM(l.credit_paise) - SUM(l.debit_paise) AS net FROM transaction_line l"
            " JOIN transactions t ON t.transaction_id = l.transaction_id JOIN account a ON a.account_id = l.account_id"
            " WHERE t.company_id = ? AND t.fy_id = ? AND t.is_deleted = 0 AND a.account_code = ?"
            " AND t.transaction_date BETWEEN ? AND ?",
            Json::array({company(), fy(), code, from, to}))->at("net"));
    }

    void checkTrialBalance(std::int64_t asOn) {
        SCOPED_TRACE("trial balance as on " + std::to_string(asOn));
        const Json trial = StatementRepo::getTrialBalanceData(asOn, company(), fy());
        EXPECT_EQ(trial["totalDebit"], trial["totalCredit"]);
        EXPECT_GT(trial["totalDebit"].get<std::int64_t>(), 0);
        std::int64_t earlierProfit = 0;
        // The report is given the bare date while the legs are summed to the end of that day, so
        // the report has to take in the whole day too.
        auto legs = legSums(DayBounds::endOf(asOn), &earlierProfit);
        // Starts at 1 when there is a profit of earlier years, since that gets a row of its own,
        // and otherwise at 0. Accounts whose debits equal their credits are expected to have no
        // row: 12 accounts, 2 of them level, and an earlier profit make 10 + 1 = 11 rows.
        std::size_t nonZero = earlierProfit != 0;
        for (const auto& [name, sums] : legs) nonZero += sums.first != sums.second;
        EXPECT_EQ(trial["rows"].size(), nonZero);
        // Books with a previous year must show a profit or loss from it, and books of one year
        // must show none, so the extra row is tested in both directions.
        EXPECT_EQ(earlierProfit != 0, !summary_.previousFyId.empty());
        for (const Json& row : trial["rows"]) {
            if (row["accountId"] == "") {
                EXPECT_EQ(row["accountName"], "Profit of earlier years");
                // Credit less debit, the reverse of the account rows below, because earlierProfit
                // counts a profit as positive.
                EXPECT_EQ(num(row["credit_paise"]) - num(row["debit_paise"]), earlierProfit);
                continue;
            }
            // Just the net is compared, so the report may show a balance on one side. A name that
            // the legs do not hold reads as zero here, and fails if its row carries a balance.
            const auto& [debit, credit] = legs[row["accountName"].get<std::string>()];
            EXPECT_EQ(num(row["debit_paise"]) - num(row["credit_paise"]), debit - credit) << row.dump();
        }
    }

    // The balance sheet reads balanced, its profit for the year is the profit and loss of the year
    // to the date, and its asset accounts stand at their running balances.
    void checkBalanceSheetAgainstProfit(std::int64_t asOn, const std::string& fyId, std::int64_t yearStart) {
        SCOPED_TRACE("balance sheet of " + fyId + " as on " + std::to_string(asOn));
        const Json sheet = StatementRepo::getBalanceSheetData(asOn, company(), fyId);
        const Json& totals = sheet["summary"];
        const ProfitLossReport profit = StatementRepo::getProfitLossData(company(), yearStart, fyId, asOn);
        EXPECT_EQ(totals["totalAssets"].get<std::int64_t>(),
                  totals["totalLiabilities"].get<std::int64_t>() + totals["totalEquity"].get<std::int64_t>());
        EXPECT_EQ(totals["difference"].get<std::int64_t>(), 0);
        EXPECT_TRUE(totals["balanced"].get<bool>());
        // Without income and cost of goods in the books, the profit comparison below could hold as
        // 0 = 0 and prove nothing.
        EXPECT_NE(profit.totalIncome, 0);
        EXPECT_NE(profit.totalCogs, 0);
        // Stays 0 if the sheet has no such row, which then fails against any profit or loss other
        // than zero.
        std::int64_t yearProfit = 0;
        for (const Json& row : sheet["equity"]) {
            if (row["account"] == "Profit for the year") yearProfit = row["balance"].get<std::int64_t>();
        }
        EXPECT_EQ(yearProfit, profit.netProfit);
        std::int64_t listed = 0;
        for (const Json& row : sheet["assets"]) listed += row["balance"].get<std::int64_t>();
        EXPECT_EQ(listed, totals["totalAssets"].get<std::int64_t>());
    }

    void checkPartyLedgers(std::int64_t asOn) {
        SCOPED_TRACE("party ledgers");
        // Customers and suppliers share one map, and both are later compared with debits less
        // credits. A payable is therefore expected as a negative: a supplier credited with 1000
        // and debited with 400 stands at -600.
        std::map<std::string, std::int64_t> outstanding;
        for (const Json& row : OutstandingRepo::getCustomerReceivables(company(), fy(), asOn)) {
            outstanding[row["party_id"].get<std::string>()] = row["amount"].get<std::int64_t>();
        }
        for (const Json& row : OutstandingRepo::getSupplierPayables(company(), fy(), asOn)) {
            outstanding[row["party_id"].get<std::string>()] = row["amount"].get<std::int64_t>();
        }
        // Every live leg of the party up to the date, whatever its year: what it owes runs on.
        const std::string balanceUpTo =
            "(SELECT IFNULL(SUM(l.debit_paise), 0) - IFNULL(SUM(l.credit_paise), 0) FROM transaction_line l"
            " JOIN transactions t ON t.transaction_id = l.transaction_id WHERE l.party_account_id = p.account_id"
            " AND t.is_deleted = 0 AND t.transaction_date <= ?";
        // The fragment ends in a bare question mark; the digit added here turns it into ?2 or ?3,
        // and the bracket closes the subquery. The ?2 bound is pushed past the year's end, because
        // that balance is held against a ledger read without a date limit, while ?3 stops at the
        // date asked for.
        const auto parties = db().query("SELECT p.party_id, p.account_id, " + balanceUpTo + "2) AS balance, " +
                                            balanceUpTo + "3) AS balanceAsOn FROM party p"
                                            " WHERE p.company_id = ?1 AND p.is_deleted = 0",
                                        Json::array({company(), DayBounds::endOf(yearEnd_) + 1000000000000LL,
                                                     DayBounds::endOf(asOn)}));
        ASSERT_GT(parties.size(), 5u);
        int withLegs = 0;
        for (const Json& party : parties) {
            const std::string account = party["account_id"].get<std::string>();
            const std::int64_t balance = num(party["balance"]);
            std::vector<Json> whole = PartyLedgerRepo::getAccountLedger(account, fy(), company());
            // Pages of seven by key give the same rows and the same running balances.
            std::vector<Json> paged;
            std::optional<PartyLedgerKey> key;
            for (;;) {
                auto page = PartyLedgerRepo::getAccountLedger(account, fy(), company(), 7, key);
                paged.insert(paged.end(), page.begin(), page.end());
                // A short page is the last one. When the rows are a multiple of seven, an empty
                // page ends the loop: 14 rows are read as 7, 7 and 0. Leaving here also keeps
                // back() from being called on an empty page.
                if (page.size() < 7) break;
                key = PartyLedgerRepo::keyAfter(page.back());
            }
            EXPECT_EQ(paged, whole) << account;
            const std::int64_t closing = whole.empty() ? 0 : whole.back()["running_balance"].get<std::int64_t>();
            // The ledger is asked for one year, but the balance sums the legs of all years, so the
            // running balance has to carry in what earlier years left.
            EXPECT_EQ(closing, balance) << account;
            const std::string id = party["party_id"].get<std::string>();
            // A party found in neither list must owe, and be owed, nothing on the date.
            EXPECT_EQ(outstanding.count(id) ? outstanding[id] : 0, num(party["balanceAsOn"])) << account;
            // Counts the parties that have ledger rows, so that the test cannot pass on empty
            // ledgers alone.
            withLegs += !whole.empty();
        }
        EXPECT_GT(withLegs, 5);
    }

    // The rows, their pages of 50 and the summary come from separate calls over the same dates and
    // must agree on count and taxable value. The sales side is then also held against the ledger
    // accounts.
    void checkRegister(RegisterRepo::Side side, std::int64_t from, std::int64_t to) {
        SCOPED_TRACE(std::string("register ") + RegisterRepo::partyKey(side));
        const auto rows = RegisterRepo::getRows(side, company(), fy(), from, to);
        const Json summary = RegisterRepo::getSummary(side, company(), fy(), from, to);
        ASSERT_GT(rows.size(), 10u);
        EXPECT_EQ(summary["totalCount"].get<std::size_t>(), rows.size());
        std::vector<Json> paged;
        std::optional<RegisterKey> key;
        for (;;) {
            auto page = RegisterRepo::getRows(side, company(), fy(), from, to, 50, key);
            paged.insert(paged.end(), page.begin(), page.end());
            if (page.size() < 50) break;
            key = RegisterKey::of(page.back());
        }
        EXPECT_EQ(paged, rows);
        std::int64_t taxable = 0;
        for (const Json& row : rows) taxable += num(row["taxableAmount"]);
        EXPECT_EQ(taxable, summary["taxableTotal"].get<std::int64_t>());
        if (side == RegisterRepo::Side::Sales) checkAgainstSalesLedger(rows, from, to);
    }

    // Invoices and notes that return goods book their taxable value to Sales and their tax to GST
    // output; a note that only adjusts the price books its whole amount to Sales Adjustment.
    void checkAgainstSalesLedger(const std::vector<Json>& rows, std::int64_t from, std::int64_t to) {
        std::int64_t goodsTaxable = 0;
        std::int64_t goodsTax = 0;
        std::int64_t adjusted = 0;
        for (const Json& row : rows) {
            // Looked up among the notes first; a document not found there is taken to be an
            // invoice.
            const auto note = db().queryOne("SELECT is_return, cess_paise FROM credit_debit_note WHERE doc_id = ?",
                                            Json::array({row["docId"]}));
            if (note && num(note->at("is_return")) == 0) {
                adjusted += num(row["totalAmount"]);
                continue;
            }
            const auto doc = note ? note : db().queryOne("SELECT cess_paise FROM invoice WHERE doc_id = ?",
                                                         Json::array({row["docId"]}));
            // The register's amounts already carry their sign, but the cess comes from the
            // document's own row, where a credit note holds it as a positive. With cgst -90, sgst
            // -90 and cess 20, the note adds -90 - 90 - 20 = -200.
            const std::int64_t sign = row["docType"] == "CREDIT_NOTE" ? -1 : 1;
            goodsTaxable += num(row["taxableAmount"]);
            goodsTax += num(row["cgst"]) + num(row["sgst"]) + num(row["igst"]) + sign * num(doc->at("cess_paise"));
        }
        // The register accepts bare dates, whereas creditMovement compares exact times, so the
        // range is widened to whole days.
        const std::int64_t from0 = DayBounds::startOf(from);
        const std::int64_t to0 = DayBounds::endOf(to);
        // The three equalities hold as long as nothing but sales documents moves these accounts;
        // any other voucher booked to them in the generated books would show up here as a
        // difference.
        EXPECT_EQ(goodsTaxable, creditMovement("SALE", from0, to0));
        EXPECT_EQ(goodsTax, creditMovement("GST_OUTPUT", from0, to0));
        EXPECT_EQ(adjusted, creditMovement("SALE_ADJ", from0, to0));
    }

    void checkStock() {
        SCOPED_TRACE("stock summary");
        const auto rows = StockSummaryRepo::getRows(company());
        ASSERT_GT(rows.size(), 3u);
        std::vector<Json> paged;
        std::optional<NamePageKey> key;
        for (;;) {
            auto page = StockSummaryRepo::getRows(company(), 4, key);
            paged.insert(paged.end(), page.begin(), page.end());
            if (page.size() < 4) break;
            // The id goes with the name, as a name alone could not tell two items apart if they
            // shared it across a page border.
            key = NamePageKey{page.back()["itemName"].get<std::string>(), page.back()["item_id"].get<std::string>()};
        }
        EXPECT_EQ(paged, rows);
        for (const Json& row : rows) {
            Decimal quantity;
            std::int64_t value = 0;
            for (const Json& move : db().query("SELECT qty, unit_amount_paise FROM stock_transaction WHERE item_id = ?",
                                               Json::array({row["item_id"]}))) {
                quantity += Decimal::parseOrThrow(move["qty"].get<std::string>());
                // Added as it stands and not multiplied by the quantity: the summary's stock value
                // is the plain sum of this column.
                value += move["unit_amount_paise"].get<std::int64_t>();
            }
            // Compared as text, so the summary must also write the number in the form that Decimal
            // gives it.
            EXPECT_EQ(row["closingQty"].get<std::string>(), quantity.toString()) << row.dump();
            EXPECT_EQ(row["stockValue"].get<std::int64_t>(), value) << row.dump();
            // Sales are reported as a positive quantity and so subtracted, while adjustments carry
            // their own sign: 10 opening + 5 purchased - 3 sold - 1 adjusted = 11.
            const Decimal moved = Decimal::parseOrThrow(row["openingQty"].get<std::string>()) +
                                  Decimal::parseOrThrow(row["purchasedQty"].get<std::string>()) -
                                  Decimal::parseOrThrow(row["soldQty"].get<std::string>()) +
                                  Decimal::parseOrThrow(row["adjQty"].get<std::string>());
            EXPECT_EQ(moved, quantity) << row.dump();
        }
    }

    std::unique_ptr<TestDatabase> files_;
    BooksSummary summary_;
    std::int64_t yearStart_ = 0;
    std::int64_t yearEnd_ = 0;
    std::int64_t middle_ = 0;
};

TEST_P(BookReportsTieOutTest, StatementsTieOutWithTheLegsAndWithEachOther) {
    for (std::int64_t asOn : {middle_, yearEnd_}) {
        checkTrialBalance(asOn);
        checkBalanceSheetAgainstProfit(asOn, fy(), yearStart_);
    }
    if (!summary_.previousFyId.empty()) {
        EXPECT_EQ(db().queryOne("SELECT status FROM financial_year WHERE fy_id = ?",
                                Json::array({summary_.previousFyId}))->at("status"), "CLOSED");
        const auto earlier = db().queryOne("SELECT start_date FROM financial_year WHERE fy_id = ?",
                                           Json::array({summary_.previousFyId}));
        // One step before this year's start falls at the close of the earlier year, whose sheet
        // must still balance after the year was closed. Its profit is measured from its own start
        // date.
        checkBalanceSheetAgainstProfit(yearStart_ - 1, summary_.previousFyId, num(earlier->at("start_date")));
    }
    checkPartyLedgers(yearEnd_);
    // The closing balances repeat the first call; what the middle date adds is the outstanding
    // amounts part-way through the year.
    checkPartyLedgers(middle_);
}

TEST_P(BookReportsTieOutTest, RegistersAndStockTieOutWithTheLedgerAndTheMovements) {
    checkRegister(RegisterRepo::Side::Sales, yearStart_, yearEnd_);
    // A range that stops mid-year shows that the rows, the summary and the ledger sums cut off at
    // the same day.
    checkRegister(RegisterRepo::Side::Sales, yearStart_, middle_);
    checkRegister(RegisterRepo::Side::Purchase, yearStart_, yearEnd_);
    checkStock();
}

// Three seeds for one year and two seeds for two years make five sets of books, and each set is
// generated afresh for both tests.
INSTANTIATE_TEST_SUITE_P(OneYear, BookReportsTieOutTest,
                         ::testing::Combine(::testing::Values(7u, 2024u, 918273u), ::testing::Values(1)));
INSTANTIATE_TEST_SUITE_P(TwoYears, BookReportsTieOutTest,
                         ::testing::Combine(::testing::Values(7u, 2024u), ::testing::Values(2)));

}  // namespace
}  // namespace qv::test
