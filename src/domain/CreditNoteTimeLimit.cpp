#include "domain/CreditNoteTimeLimit.h"

#include "base/LocalTime.h"

namespace qv {

std::int64_t CreditNoteTimeLimit::closesAt(std::int64_t invoiceMs) {
    const std::tm invoiceDay = LocalTime::fields(invoiceMs);
    // A year that starts in April ends in the following calendar year.
    const int yearEnds = invoiceDay.tm_year + 1900 + (invoiceDay.tm_mon + 1 >= 4 ? 1 : 0);
    return LocalTime::at(yearEnds, 12, 1);
}

}  // namespace qv
