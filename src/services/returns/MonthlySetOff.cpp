#include "services/returns/MonthlySetOff.h"

namespace qv {

void MonthlySetOff::add(const TaxHeads& payable, const TaxHeads& netCredit) {
    TaxHeads available = carried_;
    available += netCredit;
    const CreditSetOff::Result month = CreditSetOff::of(payable, available);
    utilised_ += month.utilised;
    cash_ += month.cash;
    used_ += month.used;
    carried_ = month.left;
}

}  // namespace qv
