// The payments screen's decisions without widgets: what a save refuses and how the voucher list
// filters, reads and totals.
#include "base/LocalTime.h"
#include "domain/CheckedMoney.h"
#include "domain/Party.h"
#include "services/payments/PaymentEntry.h"
#include "services/payments/TransactionListState.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv {
namespace {

// Sets the party by account id alone, without its name, since the id is what the check looks for.
// One category is listed by default, so that the category message appears only where a case
// empties the list.
PaymentEntry entryWith(const std::string& amount, bool party, std::vector<std::string> categories = {"Rent"}) {
    PaymentEntry entry(0);
    entry.amountText = amount;
    if (party) entry.partyAccountId = "acc-ravi";
    entry.setCategories(std::move(categories));
    return entry;
}

// Every field is checked, not just the first bad one: paying out with neither amount nor party
// gives both messages. The amount in paise is filled in only when the whole entry is good, so a
// valid "10" without a party still yields 0.
TEST(PaymentEntryTest, ASaveIsRefusedWithTheMessageOfEachBadField) {
    // Rounding to paise comes before the test against zero. 0.005 rupees is half a paisa and
    // rounds up to 1, which is accepted; 0.004 rounds to 0 and is refused like a typed zero. Outer
    // spaces are ignored, so a blank amount reads as an empty one. Twenty nines are a proper
    // number but don't fit a 64-bit amount, which has a message of its own.
    const struct {
        const char* name;
        PaymentTab tab;
        std::string amount;
        bool party;
        std::vector<std::string> categories;
        std::string amountError, partyError, categoryError;
        std::int64_t paise;
    } cases[] = {
        {"whole rupees", PaymentTab::paymentIn, "1000", true, {"Rent"}, "", "", "", 100000},
        {"half a paisa rounds up", PaymentTab::paymentOut, "0.005", true, {"Rent"}, "", "", "", 1},
        {"spaces around", PaymentTab::expenses, " 12.50 ", false, {"Rent"}, "", "", "", 1250},
        {"empty", PaymentTab::paymentIn, "", true, {"Rent"}, "Enter amount", "", "", 0},
        {"blank", PaymentTab::paymentIn, "   ", true, {"Rent"}, "Enter amount", "", "", 0},
        {"zero", PaymentTab::paymentIn, "0.00", true, {"Rent"}, "Amount must be greater than 0", "", "", 0},
        {"below half a paisa", PaymentTab::paymentIn, "0.004", true, {"Rent"}, "Amount must be greater than 0", "", "", 0},
        {"negative", PaymentTab::expenses, "-5", false, {"Rent"}, "Amount must be greater than 0", "", "", 0},
        {"not a number", PaymentTab::paymentIn, "12a", true, {"Rent"}, "Enter a valid amount", "", "", 0},
        {"a point alone", PaymentTab::paymentIn, ".", true, {"Rent"}, "Enter a valid amount", "", "", 0},
        {"beyond any book", PaymentTab::paymentIn, "99999999999999999999", true, {"Rent"}, "Amount is too large", "", "", 0},
        {"no party chosen", PaymentTab::paymentIn, "10", false, {"Rent"}, "", "Select customer/supplier", "", 0},
        {"no party, paying out", PaymentTab::paymentOut, "", false, {"Rent"}, "Enter amount", "Select customer/supplier", "", 0},
        {"an expense needs no party", PaymentTab::expenses, "10", false, {"Rent"}, "", "", "", 1000},
        {"no category to book to", PaymentTab::expenses, "10", false, {}, "", "", "Expense category is required", 0},
    };
    for (const auto& c : cases) {
        const PaymentEntry::Check check = entryWith(c.amount, c.party, c.categories).check(c.tab);
        EXPECT_EQ(check.amountError, c.amountError) << c.name;
        EXPECT_EQ(check.partyError, c.partyError) << c.name;
        EXPECT_EQ(check.categoryError, c.categoryError) << c.name;
        EXPECT_EQ(check.amountPaise, c.paise) << c.name;
        EXPECT_EQ(check.ok(), c.amountError.empty() && c.partyError.empty() && c.categoryError.empty()) << c.name;
    }
}

// The request takes its party from the account id and not from the text field. The same entry is
// asked for both tabs, so the party is still held when the expense request leaves it out.
TEST(PaymentEntryTest, TheRequestCarriesThePartyChosenOnlyOnPaymentTabs) {
    PaymentEntry entry(1'700'000'000'000);
    Party ravi;
    ravi.partyName = "Ravi Traders";
    ravi.accountId = "acc-ravi";
    entry.chooseParty(ravi);
    entry.partyText = "Ravi Trad";  // edited by hand after choosing: still Ravi's account
    entry.mode = PaymentMode::upi;
    entry.description = "  June rent ";
    // "Rent" is the entry's starting category and is on the list, so it stays chosen although it
    // isn't first; the expense request below relies on that.
    entry.setCategories({"Electricity", "Rent"});

    // The amount is handed in as paise; the entry's own amount text is empty here and plays no
    // part in the request.
    const PaymentRequest in = entry.request(PaymentTab::paymentIn, "c1", 5000);
    EXPECT_EQ(in.partyAccountId, std::optional<std::string>("acc-ravi"));
    EXPECT_EQ(in.type, TransactionType::paymentReceived);
    EXPECT_EQ(in.description, "June rent");
    EXPECT_EQ(in.mode, PaymentMode::upi);
    EXPECT_EQ(in.date, 1'700'000'000'000);
    const PaymentRequest expense = entry.request(PaymentTab::expenses, "c1", 5000);
    EXPECT_EQ(expense.partyAccountId, std::nullopt);
    EXPECT_EQ(expense.categoryName, "Rent");
    EXPECT_EQ(expense.type, TransactionType::expenses);
    EXPECT_EQ(PaymentEntry::tabCode(PaymentTab::paymentOut), "PAYMENT_OUT");
}

TEST(PaymentEntryTest, ResetAndCategoryListKeepTheDropDownOnAListedName) {
    PaymentEntry entry(0);
    EXPECT_EQ(entry.category, "Rent");
    // The current name is missing from the new list, so the choice moves to the first name on it.
    entry.setCategories({"Electricity", "Salary"});
    EXPECT_EQ(entry.category, "Electricity") << "Rent is not a category of this company";
    entry.category = "Salary";
    entry.setCategories({"Electricity", "Salary", "Travel"});
    EXPECT_EQ(entry.category, "Salary") << "a listed choice stays";

    entry.amountText = "10";
    entry.partyText = "Ravi";
    entry.partyAccountId = "acc";
    entry.description = "x";
    entry.mode = PaymentMode::cheque;
    entry.saving = true;
    // Every field was given a value other than its default above, so one that reset forgets would
    // show. The category goes to the first of the current list, neither staying on "Salary" nor
    // returning to the starting "Rent", which this list doesn't have. The date becomes the moment
    // passed in.
    entry.reset(42);
    EXPECT_EQ(entry.category, "Electricity");
    EXPECT_TRUE(entry.amountText.empty() && entry.partyText.empty() && entry.description.empty());
    EXPECT_EQ(entry.partyAccountId, std::nullopt);
    EXPECT_EQ(entry.mode, PaymentMode::cash);
    EXPECT_EQ(entry.dateMs, 42);
    EXPECT_FALSE(entry.saving);
}

// Each line is a debit followed by a credit, in paise. The id is made from the type, so two
// vouchers of one type share an id; the totals must still count both.
TransactionView voucher(const std::string& type, std::vector<TransactionLineView> lines,
                        std::optional<std::string> party = std::nullopt) {
    TransactionView view;
    view.transactionId = "t-" + type;
    view.voucherNo = "RV/0001";
    view.type = type;
    view.partyName = std::move(party);
    view.lines = std::move(lines);
    return view;
}

// A payment has the same amount on both sides, so adding debits as well would double it. Receipts
// give 30000 + 20000 = 50000, payments out 5000 and expenses 700; the sale's credits belong to
// none of the three kinds and are left out.
TEST(TransactionListStateTest, TotalsCountTheCreditsOfTheThreeKindsOnly) {
    const std::vector<Json> rows{
        TransactionListState::toRow(voucher("PAYMENT_RECEIVED", {{30000, 0}, {0, 30000}}, "Ravi")),
        TransactionListState::toRow(voucher("PAYMENT_RECEIVED", {{20000, 0}, {0, 20000}}, "Ravi")),
        TransactionListState::toRow(voucher("PAYMENT_OUT", {{5000, 0}, {0, 5000}})),
        TransactionListState::toRow(voucher("EXPENSES", {{700, 0}, {0, 700}})),
        TransactionListState::toRow(voucher("SALE", {{118000, 0}, {0, 100000}, {0, 18000}})),
    };
    EXPECT_EQ(TransactionListState::totalsOf(rows), (TransactionListState::Totals{50000, 5000, 700}));
    // A sale alone totals the same as no rows at all, with no error set.
    EXPECT_EQ(TransactionListState::totalsOf({rows.back()}), TransactionListState::Totals{});
    EXPECT_EQ(TransactionListState::totalsOf({}), TransactionListState::Totals{});

    // The amount shown is the largest leg, debits first.
    EXPECT_EQ(TransactionListState::voucherAmount(TransactionListState::fromRow(rows.back())), 118000);
    // The order of the legs makes no difference, and a voucher without legs amounts to 0.
    EXPECT_EQ(TransactionListState::voucherAmount(voucher("JOURNAL", {{0, 400}, {400, 0}})), 400);
    EXPECT_EQ(TransactionListState::voucherAmount(voucher("JOURNAL", {})), 0);
    // A voucher turned into a list row and back must compare equal, its missing or given party and
    // all its legs included.
    EXPECT_EQ(TransactionListState::fromRow(rows[0]), voucher("PAYMENT_RECEIVED", {{30000, 0}, {0, 30000}}, "Ravi"));
    EXPECT_EQ(TransactionListState::toneOf("SALE"), TransactionListState::Tone::other);
    EXPECT_EQ(TransactionListState::title(TransactionListState::fromRow(rows[2])), QStringLiteral("RV/0001 (Payment Out)"));
}

// Damaged rows whose credits cannot be added up fail the totals with the plain message; no
// figure that wrapped round is shown.
TEST(TransactionListStateTest, TotalsThatCannotBeAddedUpFailWithAPlainMessage) {
    // This is 2 to the power 62, so two of them make 2 to the power 63, exactly one more than the
    // largest 64-bit value.
    constexpr std::int64_t half = std::numeric_limits<std::int64_t>::max() / 2 + 1;
    struct Case {
        const char* name;
        std::vector<TransactionView> vouchers;
    };
    // The sum can overflow across vouchers or inside a single one, and at either end: -half plus
    // -half - 1 is one below the least value.
    const std::vector<Case> cases = {
        {"two receipts", {voucher("PAYMENT_RECEIVED", {{0, half}}), voucher("PAYMENT_RECEIVED", {{0, half}})}},
        {"one payment's legs", {voucher("EXPENSES", {{0, 700}}), voucher("PAYMENT_OUT", {{0, half}, {0, half}})}},
        {"below the least", {voucher("EXPENSES", {{0, -half}}), voucher("EXPENSES", {{0, -half - 1}})}},
    };
    for (const Case& c : cases) {
        std::vector<Json> rows;
        for (const TransactionView& v : c.vouchers) rows.push_back(TransactionListState::toRow(v));
        // All three figures are expected at their defaults beside the message. In the second case
        // the 700 already counted as expenses must be dropped too, so no partial sum is shown.
        TransactionListState::Totals failed;
        failed.error = CheckedMoney::kTotalTooLarge;
        EXPECT_EQ(TransactionListState::totalsOf(rows), failed) << c.name;
    }
    // At the edge of the range the sum is still exact.
    const std::vector<Json> edge{TransactionListState::toRow(voucher("PAYMENT_RECEIVED", {{0, half - 1}})),
                                 TransactionListState::toRow(voucher("PAYMENT_RECEIVED", {{0, half}}))};
    EXPECT_EQ(TransactionListState::totalsOf(edge).received, std::numeric_limits<std::int64_t>::max());
}

// The bounds are local midnights, so the zone is fixed. Opened at 16:45 on 14 March, the list runs
// from 1 March 00:00 through the last millisecond of the 14th, later hours of the same day
// included.
TEST(TransactionListStateTest, FiltersCoverWholeLocalDaysFromTheFirstOfTheMonth) {
    const test::ScopedTimeZone india("Asia/Kolkata");
    const std::int64_t now = LocalTime::at(2026, 3, 14, 16, 45, 10);
    TransactionListState state("c1", now);
    EXPECT_EQ(state.startBound(), LocalTime::at(2026, 3, 1));
    EXPECT_EQ(state.endBound(), LocalTime::at(2026, 3, 15) - 1);
    EXPECT_EQ(state.type(), std::nullopt);
    EXPECT_EQ(state.search(), "");

    // The time within a chosen day doesn't matter: 13:00 goes back to that day's midnight, and a
    // last day given as its own midnight still reaches its end. February 2026 has 28 days, so that
    // end is one millisecond before 1 March.
    state.setFromDay(LocalTime::at(2026, 2, 27, 13, 0));
    state.setToDay(LocalTime::at(2026, 2, 28, 0, 0));
    EXPECT_EQ(state.startBound(), LocalTime::at(2026, 2, 27));
    EXPECT_EQ(state.endBound(), LocalTime::at(2026, 3, 1) - 1) << "through 23:59:59.999 of the last day";
    state.setSearch(QStringLiteral("  RV/ "));
    EXPECT_EQ(state.search(), "RV/");

    const auto choices = TransactionListState::typeChoices();
    // The "All" entry takes the first place and carries no type, which means no filter, so each
    // type sits one place later than in TransactionType::values().
    ASSERT_EQ(choices.size(), TransactionType::values().size() + 1);
    EXPECT_EQ(choices[0].first, QStringLiteral("All"));
    EXPECT_EQ(choices[0].second, std::nullopt);
    EXPECT_EQ(choices[1].second, TransactionType::values()[0]);
}

}  // namespace
}  // namespace qv
