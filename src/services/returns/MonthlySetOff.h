#pragma once

#include "services/returns/CarriedForward.h"
#include "services/returns/CreditSetOff.h"
#include "services/returns/TaxHeads.h"

namespace qv {

// Months set off one after the other, each with what the months before it left, head by head:
// the credit ledger and the negative liability statement of a run of months. A month uses its
// own net credit and the credit brought forward (a negative net credit first takes from what was
// brought forward); the negative liability brought forward lowers its tax first, and a head
// whose tax nets below zero carries the rest to the months after it.
class MonthlySetOff {
public:
    explicit MonthlySetOff(const CarriedForward& broughtForward = {})
        : broughtForward_(broughtForward), carried_(broughtForward) {}

    // `payable` may hold a head below zero: the month's notes outweighed its supplies.
    void add(const TaxHeads& payable, const TaxHeads& netCredit);

    const CarriedForward& broughtForward() const { return broughtForward_; }
    const CarriedForward& carriedForward() const { return carried_; }
    // Sums over the months added.
    const TaxHeads& payable() const { return payable_; }  // each month's tax, a head below zero as 0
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
