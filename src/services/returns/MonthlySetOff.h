#pragma once

#include "services/returns/CreditSetOff.h"
#include "services/returns/TaxHeads.h"

namespace qv {

// Months set off one after the other, each using its own net credit and what the months before
// it left unused, head by head: the credit ledger of a run of months. A month whose net credit is
// negative first takes it from what was brought forward.
class MonthlySetOff {
public:
    explicit MonthlySetOff(const TaxHeads& broughtForward = {}) : broughtForward_(broughtForward), carried_(broughtForward) {}

    void add(const TaxHeads& payable, const TaxHeads& netCredit);

    const TaxHeads& broughtForward() const { return broughtForward_; }
    const TaxHeads& carriedForward() const { return carried_; }
    // Sums over the months added.
    const TaxHeads& utilised() const { return utilised_; }
    const TaxHeads& cash() const { return cash_; }
    const TaxHeads& used() const { return used_; }

private:
    TaxHeads broughtForward_;
    TaxHeads carried_;
    TaxHeads utilised_;
    TaxHeads cash_;
    TaxHeads used_;
};

}  // namespace qv
