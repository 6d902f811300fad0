/*
 * Adds up the credit side of a voucher's legs with CheckedMoney's running sum.
 */
#include "domain/TransactionView.h"

#include "domain/CheckedMoney.h"

namespace qv {

std::int64_t TransactionView::creditTotal() const {
    CheckedMoney::Sum sum;
    for (const TransactionLineView& line : lines) sum += line.credit;
    return sum.value();
}

}  // namespace qv
