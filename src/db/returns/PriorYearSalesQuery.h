#pragma once

#include "db/DbSession.h"

#include <cstdint>
#include <string>

namespace qv {

// Header sums of posted sale documents dated in a span, whatever year they are filed under.
struct PriorYearSales {
    std::int64_t taxable = 0;
    std::int64_t igst = 0;
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
};

class PriorYearSalesQuery {
public:
    static PriorYearSales invoices(DbSession& session, const std::string& companyId, std::int64_t fromMs,
                                   std::int64_t toMs);
    // Sale credit notes, their sums taken as stored (positive).
    static PriorYearSales creditNotes(DbSession& session, const std::string& companyId, std::int64_t fromMs,
                                      std::int64_t toMs);
};

}  // namespace qv
