/*
 * Sets off one month at a time and leaves in carried_ what the next month starts from, so months
 * must be added in date order; the sums run over all of them.
 */
#include "services/returns/MonthlySetOff.h"

namespace qv {

namespace {

// What a row's heads fall short of zero.
TaxHeads belowZero(const TaxHeads& row) { return (TaxHeads{} - row).floored(); }

}  // namespace

void MonthlySetOff::add(const TaxHeads& taxable, const TaxHeads& zeroRated, const TaxHeads& netCredit) {
    TaxHeads payable = taxable.floored();
    payable += zeroRated.floored();
    TaxHeads available = carried_.credit;
    available += netCredit;
    const CreditSetOff::Result month = CreditSetOff::of(payable, available, carried_.negativeLiability);
    payable_ += payable;
    liabilityUsed_ += month.liabilityUsed;
    utilised_ += month.utilised;
    cash_ += month.cash;
    used_ += month.used;
    TaxHeads liabilityLeft = month.liabilityLeft;
    // With taxable IGST at -500 and zero-rated at 300, payable is 300 and 500 joins the liability
    // carried on.
    liabilityLeft += belowZero(taxable);
    liabilityLeft += belowZero(zeroRated);
    carried_ = {month.left, liabilityLeft};
}

}  // namespace qv
