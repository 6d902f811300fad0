#pragma once

#include "base/Decimal.h"
#include "domain/LineItem.h"

#include <cstdint>
#include <string>

namespace qv {

// A credit or debit note line that gives back part (or all) of an invoice line. Its amounts are
// those of the returned quantity, not of the whole invoice line, so a partial return never
// refunds more tax than it should.
class ReturnLine {
public:
    // `quantity` of `invoiceLine` at `unitPricePaise`, under a new id for `companyId`: priced by the
    // document tax rules; a percentage discount keeps its rate, a flat one is prorated (discount ×
    // quantity / invoiced quantity, truncated); cess is charged when the invoice line carried it.
    // Returning the whole line at its price gives back exactly its amounts.
    static LineItem make(const LineItem& invoiceLine, const Decimal& quantity,
                         std::int64_t unitPricePaise, bool interState, const std::string& companyId);
};

}  // namespace qv
