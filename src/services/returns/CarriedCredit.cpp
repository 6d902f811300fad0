#include "services/returns/CarriedCredit.h"

#include "db/returns/TaxMonthTotals.h"
#include "services/returns/MonthlySetOff.h"

namespace qv {

namespace {

TaxHeads headsOf(const std::int64_t (&heads)[4]) { return {heads[0], heads[1], heads[2], heads[3]}; }

}  // namespace

CarriedForward CarriedCredit::broughtInto(DbSession& session, const std::string& companyId, std::int64_t ms) {
    MonthlySetOff months;
    for (const TaxMonthTotal& month : TaxMonthTotals::before(session, companyId, TaxMonthTotals::monthOf(ms))) {
        months.add(headsOf(month.output), headsOf(month.input));
    }
    return months.carriedForward();
}

}  // namespace qv
