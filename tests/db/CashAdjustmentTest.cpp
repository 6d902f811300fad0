/*
 * Checks that a cash adjustment is booked as a two-legged journal between the cash account and
 * opening balance equity, and that a refused one leaves no rows behind. The tests build an entry,
 * hand it to CashAdjustment::book, then read the header and legs back through SQL and compare them
 * with the cash balance and trial balance the repositories report. Amounts go in as typed text and
 * are stored in whole paise, so 2.50 becomes 250.
 */
#include "PostingFixture.h"

#include "base/AppError.h"
#include "db/ledger/TransactionRepo.h"
#include "db/posting/CashAdjustment.h"
#include "db/statements/StatementRepo.h"

namespace qv::test {
namespace {

class CashAdjustmentTest : public PostingFixture {
protected:
    static CashAdjustment::Entry entry(bool cashIn, const std::string& amount, const std::string& description = "Till") {
        return {.companyId = "c1", .cashIn = cashIn, .amountText = amount, .description = description,
                .entryDate = kDocDate};
    }

    // The table name is joined into the SQL because a placeholder cannot stand for one, so pass
    // fixed names only. Rows of every company are counted.
    std::int64_t count(const std::string& table) {
        return db().queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }
};

TEST_F(CashAdjustmentTest, CashInAndOutBookBalancedJournalsThatMoveTheCashBalance) {
    const std::string inId = CashAdjustment::book(entry(true, " 2.50 "));
    const Json header = *db().queryOne("SELECT * FROM transactions WHERE transaction_id = ?", Json::array({inId}));
    EXPECT_EQ(header["transaction_type"], "JOURNAL");
    EXPECT_EQ(header["payment_mode"], "Cash");
    EXPECT_EQ(header["voucher_no"], "JV/0001");
    EXPECT_EQ(header["fy_id"], "fy1");
    EXPECT_EQ(header["description"], "Till");
    EXPECT_EQ(header["transaction_date"], kDocDate);
    EXPECT_TRUE(header["invoice_ref_no"].is_null());
    EXPECT_TRUE(header["group_id"].is_null());
    // Sorting by debit puts the debited leg first, which for cash coming in is the cash account.
    const auto legs = db().query(
        "SELECT account_id, debit_paise, credit_paise, description, party_account_id FROM transaction_line"
        " WHERE transaction_id = ? ORDER BY debit_paise DESC",
        Json::array({inId}));
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0]["account_id"], "acc-CASH");
    EXPECT_EQ(legs[0]["debit_paise"], 250);
    EXPECT_EQ(legs[1]["account_id"], "acc-OPENING_BAL_EQ");
    EXPECT_EQ(legs[1]["credit_paise"], 250);
    for (const Json& leg : legs) {
        EXPECT_EQ(leg["description"], "Till");
        EXPECT_TRUE(leg["party_account_id"].is_null());
    }
    EXPECT_EQ(TransactionRepo::getTotalCashBalance("c1"), 250);

    const std::string outId = CashAdjustment::book(entry(false, "1", ""));
    // Cash going out credits the cash account, so the legs are sorted by account instead to keep
    // cash at index 0.
    const auto outLegs = db().query(
        "SELECT account_id, debit_paise, credit_paise FROM transaction_line WHERE transaction_id = ?"
        " ORDER BY account_id",
        Json::array({outId}));
    ASSERT_EQ(outLegs.size(), 2u);
    EXPECT_EQ(outLegs[0]["account_id"], "acc-CASH");
    EXPECT_EQ(outLegs[0]["credit_paise"], 100);
    EXPECT_EQ(outLegs[1]["account_id"], "acc-OPENING_BAL_EQ");
    EXPECT_EQ(outLegs[1]["debit_paise"], 100);
    // 250 paise in less 100 out leaves 150.
    EXPECT_EQ(TransactionRepo::getTotalCashBalance("c1"), 150);
    EXPECT_THAT(BooksInvariants::violations(db(), "c1"), ::testing::IsEmpty());
}

// The largest amount the books take is booked as typed; a paisa more is refused in words before
// anything is written, so no total can wrap round behind it.
TEST_F(CashAdjustmentTest, AnAmountAtTheCeilingIsBookedAndAboveItIsRefused) {
    // Cash may go below zero: this books 10^13 paise out of an empty till.
    CashAdjustment::book(entry(false, "100000000000.00"));
    EXPECT_EQ(TransactionRepo::getTotalCashBalance("c1"), -10'000'000'000'000);
    // The second amount times 100 is about 10^19 paise, past the 64-bit limit of about 9.2 *
    // 10^18, yet it must get the same message as the first.
    for (const char* amount : {"100000000000.01", "99999999999999999"}) {
        try {
            CashAdjustment::book(entry(false, amount));
            ADD_FAILURE() << amount << " was booked";
        } catch (const AppError& e) {
            EXPECT_STREQ(e.what(), "Amount is too large") << amount;
        }
    }
    // Both rows are the legs of the one accepted booking.
    EXPECT_EQ(count("transaction_line"), 2);
    const Json trial = StatementRepo::getTrialBalanceData(kDocDate, "c1", "fy1");
    EXPECT_EQ(trial["totalDebit"], 10'000'000'000'000);
    EXPECT_EQ(trial["totalCredit"], 10'000'000'000'000);
}

TEST_F(CashAdjustmentTest, RefusedAdjustmentsWriteNothing) {
    struct Case {
        const char* name;
        std::string amount;
        std::function<void()> arrange;
        bool asksForNumber;
    };
    // Nothing in the loop undoes what a case arranges, so the order counts: a new case that needs
    // the CASH account or an open year belongs before those that remove them.
    const std::vector<Case> cases{
        {"blank amount is zero", "   ", [] {}, false},
        {"zero", "0.00", [] {}, false},
        {"not a number", "12abc", [] {}, false},
        {"negative", "-5", [] {}, false},
        {"one paisa above the ceiling", "100000000000.01", [] {}, false},
        {"far above the 64-bit range", "99999999999999999", [] {}, false},
        {"server refuses the number", "5", [this] { misc.failWith("Failed to generate document number"); }, true},
        {"no CASH account", "5", [this] { dropAccount("CASH"); }, false},
        {"no open year", "5", [this] { db().execute("UPDATE financial_year SET status = 'CLOSED'"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int callsBefore = misc.callCount();
        c.arrange();
        EXPECT_ANY_THROW(CashAdjustment::book(entry(true, c.amount)));
        EXPECT_EQ(count("transactions"), 0);
        EXPECT_EQ(count("transaction_line"), 0);
        // The call count runs on across cases, hence the difference. Entries refused for other
        // reasons must fail before a document number is requested.
        EXPECT_EQ(misc.callCount() - callsBefore, c.asksForNumber ? 1 : 0);
    }
}

}  // namespace
}  // namespace qv::test
