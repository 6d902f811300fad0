#include "services/returns/MonthlySetOff.h"

namespace qv {

void MonthlySetOff::add(const TaxHeads& payable, const TaxHeads& netCredit) {
    TaxHeads available = carried_.credit;
    available += netCredit;
    const CreditSetOff::Result month = CreditSetOff::of(payable, available, carried_.negativeLiability);
    payable_ += payable.floored();
    liabilityUsed_ += month.liabilityUsed;
    utilised_ += month.utilised;
    cash_ += month.cash;
    used_ += month.used;
    carried_ = {month.left, month.liabilityLeft};
}

}  // namespace qv
