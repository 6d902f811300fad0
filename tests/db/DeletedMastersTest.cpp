// Deleting a master never changes a figure of the books: a party that owes or is owed is not
// deleted, and every statement reads the legs of live vouchers whatever the state of the party,
// item or account they name (a deletion may also arrive from another machine).
#include "TestDatabase.h"
#include "books/SyntheticBooks.h"
#include "db/masters/PartyRepo.h"
#include "db/partybooks/OutstandingRepo.h"
#include "db/registers/StockSummaryRepo.h"
#include "db/reports/MiscRepo.h"
#include "db/statements/StatementRepo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qv::test {
namespace {

// Each test gets freshly generated books, because the tests delete or switch off masters in them.
class DeletedMastersTest : public ::testing::Test {
protected:
    void SetUp() override {
        files_ = std::make_unique<TestDatabase>();
        books_ = SyntheticBooks(29).generate(60);
        // The statements are asked for one unit before the stored end of the year, so the date
        // stays inside the year.
        asOn_ = db().queryOne("SELECT end_date FROM financial_year WHERE fy_id = ?", Json::array({fy()}))
                    ->at("end_date")
                    .get<std::int64_t>() - 1;
    }
    void TearDown() override { files_.reset(); }

    Database& db() { return files_->db(); }
    const std::string& company() const { return books_.companyId; }
    const std::string& fy() const { return books_.fyId; }

    // Every figure a statement shows, read through the screens' own queries.
    Json figures() {
        // The trial balance and the balance sheet are cut at asOn_, while the dashboard and stock
        // queries take no date. All of it goes into one Json object, so two readings can be
        // compared as a whole or figure by figure.
        const Json trial = StatementRepo::getTrialBalanceData(asOn_, company(), fy());
        const Json sheet = StatementRepo::getBalanceSheetData(asOn_, company(), fy());
        return {{"trial debit", trial["totalDebit"]},
                {"trial credit", trial["totalCredit"]},
                {"balance sheet", sheet["summary"]},
                {"receivables", OutstandingRepo::getCustomerReceivables(company(), fy(), asOn_)},
                {"payables", OutstandingRepo::getSupplierPayables(company(), fy(), asOn_)},
                {"dashboard receivables", MiscRepo::getReceivables(company(), fy())},
                {"dashboard payables", MiscRepo::getPayables(company(), fy())},
                {"stock", StockSummaryRepo::getRows(company())}};
    }

    // Parties whose live legs net to something else than 0, and those that net to 0 (or have none).
    std::vector<Json> parties(bool withBalance) {
        // The balance is debit minus credit over live legs of live vouchers. IFNULL gives a party
        // without legs a balance of 0; without it the sum would be NULL, which matches neither
        // "<>" nor "=", and such a party would be in neither list. Parties already deleted are in
        // neither list either.
        return db().query(
            "SELECT p.party_id, p.account_id FROM party p WHERE p.company_id = ? AND p.is_deleted = 0 AND "
            "(SELECT IFNULL(SUM(l.debit_paise - l.credit_paise), 0) FROM transaction_line l JOIN transactions t"
            " ON t.transaction_id = l.transaction_id WHERE l.party_account_id = p.account_id AND t.is_deleted = 0"
            " AND l.is_deleted = 0) " + std::string(withBalance ? "<>" : "=") + " 0 ORDER BY p.party_id",
            Json::array({company()}));
    }

    std::unique_ptr<TestDatabase> files_;
    BooksSummary books_;
    std::int64_t asOn_ = 0;
};

TEST_F(DeletedMastersTest, APartyWithABalanceIsNotDeletedAndOneWithoutIs) {
    const std::vector<Json> owing = parties(true);
    // The loop below proves nothing on an empty list, so the generated books must hold some
    // parties with a balance.
    ASSERT_GE(owing.size(), 3u);
    const Json before = figures();
    for (const Json& row : owing) {
        const Party party = PartyRepo::getCustomerByIdWithoutParty(row["party_id"], company());
        // This is the sum parties() filters on, read again for one account. It needs no IFNULL,
        // because a party listed with a balance has at least one leg.
        const std::int64_t balance = db().queryOne(
            "SELECT SUM(l.debit_paise - l.credit_paise) AS b FROM transaction_line l JOIN transactions t"
            " ON t.transaction_id = l.transaction_id WHERE l.party_account_id = ? AND t.is_deleted = 0"
            " AND l.is_deleted = 0", Json::array({row["account_id"]}))->at("b").get<std::int64_t>();
        // The refusal names the amount without its sign, whichever side owes. A balance of -12305
        // paise gives 12305, which is 123 and a rest of 5; the rest is below 10, so a zero is put
        // before it and the message says 123.05.
        const std::int64_t settle = balance < 0 ? -balance : balance;
        try {
            PartyRepo::deleteParty(party, company());
            // ADD_FAILURE records the failure and does not throw, so the loop goes on to the
            // remaining parties.
            ADD_FAILURE() << "deleted a party with a balance of " << balance;
        } catch (const AppError& refused) {
            EXPECT_EQ(std::string(refused.what()), "Settle the balance of " + std::to_string(settle / 100) + "." +
                                                       (settle % 100 < 10 ? "0" : "") + std::to_string(settle % 100) +
                                                       " before deleting this party");
        }
        // The refusal alone is not enough: the stored party must still be live after it.
        EXPECT_EQ(PartyRepo::getCustomerByIdWithoutParty(row["party_id"], company()).isDeleted, 0);
    }
    // Compared after all the refused attempts and before the successful deletion, so a change can
    // be traced to one or the other.
    EXPECT_EQ(figures(), before);

    const std::vector<Json> settled = parties(false);
    ASSERT_FALSE(settled.empty());
    const Party party = PartyRepo::getCustomerByIdWithoutParty(settled.front()["party_id"], company());
    // A party whose legs net to 0 may go, even if it has vouchers. The next check shows that its
    // deletion moves no figure.
    EXPECT_EQ(PartyRepo::deleteParty(party, company()), 1);
    EXPECT_EQ(figures(), before);
}

TEST_F(DeletedMastersTest, StatementsReadTheLegsWhateverTheStateOfTheirMasters) {
    const Json before = figures();
    // Both guards keep the test from passing on empty books, where every figure would be unchanged
    // without proving anything.
    ASSERT_FALSE(before["receivables"].empty());
    ASSERT_GT(before["dashboard receivables"].get<std::int64_t>(), 0);
    struct Case {
        const char* name;
        const char* change;  // run on every party with a balance, its account bound as ?1
    };
    const Case cases[] = {
        {"party deleted", "UPDATE party SET is_deleted = 1 WHERE account_id = ?1"},
        {"account deleted", "UPDATE account SET is_deleted = 1 WHERE account_id = ?1"},
        {"account inactive", "UPDATE account SET is_active = 0 WHERE account_id = ?1"},
        {"items deleted", "UPDATE item SET is_deleted = 1 WHERE ?1 IS NOT NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Json& row : parties(true)) db().execute(c.change, Json::array({row["account_id"]}));
        const Json after = figures();
        // Comparing key by key lets a failure name the figure that moved instead of printing the
        // whole object.
        for (const auto& [figure, value] : before.items()) EXPECT_EQ(after[figure], value) << figure;
        const Json trial = StatementRepo::getTrialBalanceData(asOn_, company(), fy());
        // Equal totals are checked apart from the comparison, since a trial balance must agree
        // within itself as well.
        EXPECT_EQ(trial["totalDebit"], trial["totalCredit"]);
    }
    // The dashboard's totals are those of the receivables and payables reports.
    std::int64_t owed = 0;
    // The report gives one row for each amount owed, and the dashboard gives only their total, so
    // the rows are added up before the two are compared.
    for (const Json& row : before["receivables"]) owed += row["amount"].get<std::int64_t>();
    EXPECT_EQ(before["dashboard receivables"].get<std::int64_t>(), owed);
}

}  // namespace
}  // namespace qv::test
