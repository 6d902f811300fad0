/*
 * Replays a company's earlier months through one running set-off to find what they leave over.
 * Monthly tax totals drive the loop, and zero-rated totals are matched to them by month.
 */
#include "services/returns/CarriedCredit.h"

#include "db/returns/TaxMonthTotals.h"
#include "db/returns/ZeroRatedMonthTotals.h"
#include "services/returns/MonthlySetOff.h"

#include <algorithm>

namespace qv {

namespace {

TaxHeads headsOf(const std::int64_t (&heads)[4]) { return {heads[0], heads[1], heads[2], heads[3]}; }

// The zero-rated part of each month's output tax: the month's exports, or nothing.
class ZeroRatedByMonth {
public:
    explicit ZeroRatedByMonth(std::vector<ZeroRatedMonthTotal> months) : months_(std::move(months)) {}

    TaxHeads of(const std::string& month) const {
        // The binary search needs the months sorted in ascending order.
        const auto at = std::lower_bound(
            months_.begin(), months_.end(), month,
            [](const ZeroRatedMonthTotal& total, const std::string& key) { return total.month < key; });
        // The search may stop at a later month, so the key is compared again.
        return at == months_.end() || at->month != month ? TaxHeads{} : headsOf(at->output);
    }

private:
    std::vector<ZeroRatedMonthTotal> months_;
};

}  // namespace

CarriedForward CarriedCredit::broughtInto(DbSession& session, const std::string& companyId, std::int64_t ms) {
    const std::string month = TaxMonthTotals::monthOf(ms);
    const ZeroRatedByMonth zeroRated(ZeroRatedMonthTotals::before(session, companyId, month));
    MonthlySetOff months;
    for (const TaxMonthTotal& total : TaxMonthTotals::before(session, companyId, month)) {
        const TaxHeads exports = zeroRated.of(total.month);
        // Exports are taken out of the output and passed separately, so they count once: output
        // 100 with 30 of exports goes in as 70 and 30.
        months.add(headsOf(total.output) - exports, exports, headsOf(total.input));
    }
    return months.carriedForward();
}

}  // namespace qv
