/*
 * Checks the state behind a report pane: rows are loaded, a filter picks those shown, and the
 * figures and their line of text are worked out from the shown rows. A small made-up report covers
 * the general behaviour, while reports from the catalog cover sums that overflow and a ledger's
 * running balance.
 */
#include "services/reports/ReportCatalog.h"
#include "services/reports/ReportPaneState.h"

#include "domain/CheckedMoney.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace qv {
namespace {

// The first figure counts the rows it is handed, which reveals whether totals were given the shown
// rows or the loaded ones. The second has a detail text, to show how that is joined in.
ReportDefinition twoFigures(bool offersChoices) {
    ReportDefinition spec;
    spec.offersStatusAndPayment = offersChoices;
    spec.totals = [](const Json&, const std::vector<Json>& shown) {
        return std::vector<ReportFigure>{{"Rows: " + std::to_string(shown.size())},
                                         {"Mismatch", ReportFigure::Tone::Bad, "Off by 1"}};
    };
    return spec;
}

TEST(ReportPaneStateTest, FiguresFollowTheShownRowsAndChoicesComeOnlyWhereOffered) {
    const std::vector<Json> all = {{{"status", "PAID"}, {"n", 1}}, {{"status", "DUE"}, {"n", 2}}, {{"n", 3}}};
    ReportPaneState offering(twoFigures(true));
    offering.setRows(all);
    // The same gap separates one figure from the next and a figure from its detail.
    EXPECT_EQ(offering.totalsText(), "Rows: 3      Mismatch      Off by 1");
    EXPECT_EQ(offering.choices(all).status, (std::vector<std::string>{"DUE", "PAID"}));
    // No row holds a payment type, so there is no list at all rather than an empty one.
    EXPECT_EQ(offering.choices(all).payment, std::nullopt);

    // A chosen status filters only where the report offers statuses.
    const FilterState paid{{"PAID"}, {}, {}};
    offering.applyFilter(all, paid);
    EXPECT_EQ(offering.shown(), std::vector<Json>{all[0]});
    EXPECT_EQ(offering.totalsText().substr(0, 7), "Rows: 1");

    // The same rows and filter, but a report that offers no choices ignores the chosen status and
    // shows everything.
    ReportPaneState plain(twoFigures(false));
    EXPECT_EQ(plain.choices(all).status, std::nullopt);
    plain.applyFilter(all, paid);
    EXPECT_EQ(plain.shown(), all);
}

// Totals that would wrap round (and once read "Matched" over negative sums) give way to the
// reason; figures within the range are shown as ever.
TEST(ReportPaneStateTest, TotalsBeyondTheRangeShowTheReasonInsteadOfAWrongFigure) {
    // One below the largest value: it fits by itself, but adding 2 passes the end by one. In the
    // first case debit and credit overflow by the same amount, so wrapped sums would still agree
    // and look matched.
    constexpr std::int64_t kNearEnd = std::numeric_limits<std::int64_t>::max() - 1;
    const std::pair<const char*, std::vector<Json>> overflowing[] = {
        {"trialBalance", {{{"debit_paise", kNearEnd}, {"credit_paise", 0}}, {{"debit_paise", 2}, {"credit_paise", 0}},
                          {{"debit_paise", 0}, {"credit_paise", kNearEnd}}, {{"debit_paise", 0}, {"credit_paise", 2}}}},
        {"receivable", {{{"amount", kNearEnd}}, {{"amount", kNearEnd}}}},
        {"stock", {{{"closingQty", "1"}, {"stockValue", kNearEnd}}, {{"closingQty", "1"}, {"stockValue", 5}}}},
        // A real number is how SQLite hands over an integer sum that left the range.
        {"trialBalance", {{{"debit_paise", 1e19}, {"credit_paise", 0}}}},
    };
    for (const auto& [key, rows] : overflowing) {
        ReportPaneState state(*ReportCatalog::spec(key));
        state.setRows(rows);
        const std::vector<ReportFigure> figures = state.figures();
        // The reason replaces all the report's figures, not just the one that overflowed. ASSERT
        // stops before the first element is read from an empty list.
        ASSERT_EQ(figures.size(), 1u) << key;
        EXPECT_EQ(figures[0].text, CheckedMoney::kTotalTooLarge) << key;
        EXPECT_EQ(figures[0].tone, ReportFigure::Tone::Bad) << key;
    }
    ReportPaneState within(*ReportCatalog::spec("trialBalance"));
    within.setRows({{{"debit_paise", 10'000'000'000'000}, {"credit_paise", 0}},
                    {{"debit_paise", 0}, {"credit_paise", 10'000'000'000'000}}});
    EXPECT_NE(within.totalsText().find("Trial Balance Matched"), std::string::npos) << within.totalsText();
}

TEST(ReportPaneStateTest, ALedgerFilterRestartsTheBalanceOverTheLinesItKeeps) {
    ReportPaneState ledger(*ReportCatalog::spec("customerLedger"));
    std::vector<Json> lines;
    std::int64_t balance = 0;
    for (int i = 1; i <= 4; ++i) {
        // The lines add 70, 170, 270 and 370, giving balances of 70, 240, 510 and 880.
        balance += i * 100 - 30;
        lines.push_back({{"type", i % 2 == 0 ? "RECEIPT" : "SALE"}, {"total_debit", i * 100}, {"total_credit", 30},
                         {"running_balance", balance}});
    }
    ledger.setRows(lines);
    // The lower-case text matches "RECEIPT" and keeps the second and fourth lines.
    ledger.applyFilter(lines, FilterState{{}, {}, {{"type", "text", "Equals", "receipt"}}});
    ASSERT_EQ(ledger.shown().size(), 2u);
    EXPECT_EQ(ledger.shown()[0]["running_balance"], 170);
    // The kept lines count from zero again: 170, then 170 + 370 = 540, which the totals show as
    // 5.40. Their loaded balances were 240 and 880.
    EXPECT_EQ(ledger.shown()[1]["running_balance"], 170 + 370);
    EXPECT_NE(ledger.totalsText().find("5.40"), std::string::npos) << ledger.totalsText();

    // Clearing the filter shows the loaded lines with their own balances again.
    ledger.clearFilter();
    // Back to 880, so filtering must not overwrite the balances of the loaded lines.
    EXPECT_EQ(ledger.shown().back()["running_balance"], balance);
}

}  // namespace
}  // namespace qv
