#include "RecordedStatements.h"
#include "TestDatabase.h"
#include "books/SyntheticBooks.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/returns/TaxMonthTotals.h"
#include "db/years/BroughtForward.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace qv::test {
namespace {

// The reads of open invoices and of balances to date, on a book of two years, take their index
// with the year in its key, whatever statistics the file holds: none, ANALYZE's, or figures that
// make walking the company's rows and testing each row's year look cheaper. A walk grows with the
// books: every receipt and payment reads the open invoices of its party.
class YearByYearPlansTest : public ::testing::Test {
protected:
    TestDatabase files;
    BooksSummary books = SyntheticBooks(58).generate(60, {}, 2);

    Database& db() { return files.db(); }

    std::string text(const std::string& sql) {
        return db().queryOne(sql, Json::array({books.companyId}))->begin()->get<std::string>();
    }

    // Every line of the plans of the statements `read` runs that name `table`.
    std::vector<std::string> planOf(const std::function<void()>& read, const std::string& table) {
        std::vector<RecordedStatements::Ran> ran;
        {
            const RecordedStatements recorded(db());
            read();
            ran = recorded.statements();
        }
        std::vector<std::string> lines;
        for (const auto& [sql, arguments] : ran) {
            if (sql.find(table) == std::string::npos) continue;
            // The plan does not depend on the values bound.
            const Json unbound(std::vector<Json>(static_cast<std::size_t>(arguments), nullptr));
            for (const Json& row : db().query("EXPLAIN QUERY PLAN " + sql, unbound)) {
                lines.push_back(row.at("detail").get<std::string>());
            }
        }
        return lines;
    }

    // Every plan step of the statements `read` runs that reads `table` (named `alias` in them).
    std::vector<std::string> stepsOn(const std::function<void()>& read, const std::string& table,
                                     const std::string& alias) {
        std::vector<std::string> steps;
        for (const std::string& detail : planOf(read, table)) {
            std::istringstream words(detail);
            std::string verb;
            std::string name;
            words >> verb >> name;
            if ((verb == "SCAN" || verb == "SEARCH") && (name == alias || name == table)) steps.push_back(detail);
        }
        return steps;
    }

    // Figures claiming each key's first column already narrows to a single row, under which the
    // planner prefers testing a list of years on every row to looking each year up.
    void skewStatistics() {
        db().execute("ANALYZE");
        for (const Json& row : db().query("SELECT idx, stat FROM sqlite_stat1 WHERE tbl IN"
                                          " ('invoice_settlement', 'ledger_balance') AND idx IS NOT NULL")) {
            std::istringstream figures(row.at("stat").get<std::string>());
            std::string rows;
            figures >> rows;
            std::string skewed = "1000000";
            for (std::string figure; figures >> figure;) skewed += " 1";
            db().execute("UPDATE sqlite_stat1 SET stat = ? WHERE idx = ?", Json::array({skewed, row.at("idx")}));
        }
        // Statistics are read when the file is opened.
        AppDatabase::instance().setPath(files.filePath());
    }
};

TEST_F(YearByYearPlansTest, ReadsOfOpenInvoicesAndBalancesToDateLookUpEachYear) {
    ASSERT_FALSE(books.previousFyId.empty());
    const std::string customer = text("SELECT party_account_id FROM invoice_settlement WHERE company_id = ?"
                                      " AND sale_legs > 0 ORDER BY sale_date LIMIT 1");
    const std::string supplier = text("SELECT party_account_id FROM invoice_settlement WHERE company_id = ?"
                                      " AND purchase_legs > 0 ORDER BY purchase_date LIMIT 1");
    const std::string party = db().queryOne("SELECT party_id FROM party WHERE account_id = ?",
                                            Json::array({customer}))->at("party_id").get<std::string>();
    const std::string company = books.companyId;
    const std::string fy = books.fyId;
    struct Read {
        const char* what;
        std::function<void()> run;
        const char* table;
        const char* alias;
        const char* index;  // the index it must take
    };
    const std::vector<Read> reads = {
        {"open sale invoices",
         [&] { TransactionRepo::getPendingSaleInvoice(AppDatabase::shared(), customer, fy, company); },
         "invoice_settlement", "s", "idx_settlement_open_sale"},
        {"open purchase invoices",
         [&] { TransactionRepo::getPendingPurchaseInvoice(AppDatabase::shared(), supplier, fy, company); },
         "invoice_settlement", "s", "idx_settlement_open_purchase"},
        {"customer's advance", [&] { TransactionRepo::getCustomerAdvanceBalance(company, fy, customer); },
         "ledger_balance", "lb", "idx_ledger_balance_party"},
        {"supplier's advance", [&] { TransactionRepo::getSupplierAdvanceBalance(company, fy, supplier); },
         "ledger_balance", "lb", "idx_ledger_balance_party"},
        {"party balance", [&] { PartyRepo::getPartyBalance(party, fy, company); }, "ledger_balance", "lb",
         "idx_ledger_balance_party"},
        {"party balances", [&] { PartyRepo::getPartyBalances(fy, company); }, "ledger_balance", "lb",
         "idx_ledger_balance_party"},
        {"balances of parties", [&] { PartyRepo::getPartyBalancesOf({party}, fy, company); }, "ledger_balance", "lb",
         "idx_ledger_balance_party"},
        {"brought forward", [&] { BroughtForward::ofParty(customer, company, fy); }, "ledger_balance", "lb",
         "idx_ledger_balance_party"},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> statistics = {
        {"no statistics", [] {}},
        {"ANALYZE", [&] {
             db().execute("ANALYZE");
             AppDatabase::instance().setPath(files.filePath());
         }},
        {"skewed statistics", [&] { skewStatistics(); }},
    };
    for (const auto& [state, make] : statistics) {
        make();
        for (const Read& read : reads) {
            SCOPED_TRACE(std::string(read.what) + ", " + state);
            const std::vector<std::string> steps = stepsOn(read.run, read.table, read.alias);
            ASSERT_FALSE(steps.empty());
            for (const std::string& step : steps) {
                EXPECT_EQ(step.rfind("SEARCH", 0), 0u) << step;
                EXPECT_NE(step.find("fy_id=?"), std::string::npos) << step;
                // The whole name as the plan writes it: neither a longer name holding it nor an
                // empty one passes.
                EXPECT_NE(step.find(std::string("INDEX ") + read.index + " ("), std::string::npos) << step;
            }
        }
    }
}

// GSTR-3B sets off every month before its period: the monthly summary gives them as one range of
// the company's months, in order, whatever years they fall in and whatever notes the years hold.
TEST_F(YearByYearPlansTest, TheMonthsBeforeAReturnAreOneRangeOfTheMonthlySummary) {
    ASSERT_FALSE(books.previousFyId.empty());
    const auto read = [&] { TaxMonthTotals::before(db(), books.companyId, "2025-10"); };
    for (const bool analysed : {false, true}) {
        if (analysed) {
            db().execute("ANALYZE");
            AppDatabase::instance().setPath(files.filePath());
        }
        SCOPED_TRACE(analysed ? "ANALYZE" : "no statistics");
        EXPECT_EQ(planOf(read, "gst_month_total"),
                  std::vector<std::string>{"SEARCH gst_month_total USING PRIMARY KEY (company_id=? AND month<?)"});
    }
}

}  // namespace
}  // namespace qv::test
