#pragma once

#include "services/returns/CarriedForward.h"
#include "services/returns/CreditSetOff.h"
#include "services/returns/TaxHeads.h"

namespace qv {

// Months set off one after the other, each with what the months before it left, head by head:
// the credit ledger and the negative liability statement of a run of months. A month uses its
// own net credit and the credit brought forward (a negative net credit first takes from what was
// brought forward); the negative liability brought forward lowers its tax first. A month asks the
// tax its outward supplies show in table 3.1, taxable (a) and zero-rated (b) each on its own: a
// row whose head nets below zero shows 0 there, and what it falls short of zero is carried to the
// months after it as negative liability rather than taken off the other row's tax.
class MonthlySetOff {
public:
    explicit MonthlySetOff(const CarriedForward& broughtForward = {})
        : broughtForward_(broughtForward), carried_(broughtForward) {}

    // `taxable` and `zeroRated` are the month's output tax of rows (a) and (b); either may hold a
    // head below zero where the month's notes outweighed its supplies.
    void add(const TaxHeads& taxable, const TaxHeads& zeroRated, const TaxHeads& netCredit);

    const CarriedForward& broughtForward() const { return broughtForward_; }
    const CarriedForward& carriedForward() const { return carried_; }
    // Sums over the months added.
    const TaxHeads& payable() const { return payable_; }  // each month's tax as its table 3.1 shows it
    const TaxHeads& liabilityUsed() const { return liabilityUsed_; }
    const TaxHeads& utilised() const { return utilised_; }
    const TaxHeads& cash() const { return cash_; }
    const TaxHeads& used() const { return used_; }

private:
    CarriedForward broughtForward_;
    CarriedForward carried_;
    TaxHeads payable_;
    TaxHeads liabilityUsed_;
    TaxHeads utilised_;
    TaxHeads cash_;
    TaxHeads used_;
};

}  // namespace qv
