/*
 * Stores journal vouchers straight into the tables and checks how reads fail once their sums pass
 * the 64-bit range. Two vouchers go in first, then a read runs inside failureOf, which turns the
 * AppError into its text for comparison with CheckedMoney::kTotalTooLarge. The same words are
 * expected from the repository reads and from a bare SUM() query.
 */
#include "PostingFixture.h"

#include "base/AppError.h"
#include "db/ledger/TransactionRepo.h"
#include "db/statements/StatementRepo.h"
#include "domain/CheckedMoney.h"

#include <functional>

namespace qv::test {
namespace {

// Books holding amounts from before there was a ceiling: their totals lie beyond the 64-bit
// range. Every statement says so in words; none shows a wrapped figure or the database's text.
class OverflowingTotalsTest : public PostingFixture {
protected:
    // One amount fits in 64 bits, two do not: 5 + 5 = 10 quintillion against a limit of about 9.22
    // quintillion. That is why the tests store two vouchers.
    static constexpr std::int64_t kHuge = 5'000'000'000'000'000'000;

    // Goes around the repositories, so their checks on amounts do not run. Cash is debited and
    // equity credited with kHuge, so the voucher itself balances; the lines of old-1 are old-1-1
    // and old-1-2.
    void storeUncheckedVoucher(const std::string& id) {
        db().insert("transactions", {{"transaction_id", id}, {"company_id", "c1"}, {"fy_id", "fy1"},
                                     {"voucher_no", id}, {"transaction_type", "JOURNAL"},
                                     {"transaction_date", kDocDate}, {"created_at", kNow}, {"updated_at", kNow},
                                     {"device_id", "old"}});
        int n = 0;
        for (const auto& [account, debit] : {std::pair{"acc-CASH", true}, std::pair{"acc-OPENING_BAL_EQ", false}}) {
            db().insert("transaction_line", {{"transaction_line_id", id + "-" + std::to_string(++n)},
                                             {"transaction_id", id}, {"company_id", "c1"}, {"account_id", account},
                                             {"debit_paise", debit ? kHuge : 0}, {"credit_paise", debit ? 0 : kHuge},
                                             {"created_at", kNow}, {"updated_at", kNow}, {"device_id", "old"}});
        }
    }

    // Catches AppError and nothing else, so an exception of another type escapes and fails the
    // test.
    static std::string failureOf(const std::function<void()>& read) {
        try {
            read();
        } catch (const AppError& e) {
            return e.what();
        }
        return "no failure";
    }
};

TEST_F(OverflowingTotalsTest, StatementsWhoseTotalsLeaveTheRangeFailInWords) {
    storeUncheckedVoucher("old-1");
    storeUncheckedVoucher("old-2");
    const std::pair<const char*, std::function<void()>> reads[] = {
        {"trial balance", [] { StatementRepo::getTrialBalanceData(kDocDate, "c1", "fy1"); }},
        {"balance sheet", [] { StatementRepo::getBalanceSheetData(kDocDate, "c1", "fy1"); }},
        {"profit and loss", [] { StatementRepo::getProfitLossData("c1", kFy1Start, "fy1", kFy1End); }},
        {"cash in hand", [] { TransactionRepo::getTotalCashBalance("c1"); }},
    };
    for (const auto& [name, read] : reads) EXPECT_EQ(failureOf(read), CheckedMoney::kTotalTooLarge) << name;
}

// SQLite's own SUM() stops at the range's end; what it says reaches nobody as SQL text.
TEST_F(OverflowingTotalsTest, TheDatabasesOwnOverflowIsToldInWords) {
    storeUncheckedVoucher("old-1");
    storeUncheckedVoucher("old-2");
    EXPECT_EQ(failureOf([this] { db().query("SELECT SUM(debit_paise) AS d FROM transaction_line"); }),
              CheckedMoney::kTotalTooLarge);
}

}  // namespace
}  // namespace qv::test
