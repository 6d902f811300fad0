#pragma once

#include "base/Json.h"

#include <cstdint>

namespace qv {

// The grand total, its round-off and the payable amount it rounds to, that invoices, notes,
// orders and quotations store after their amounts (a challan stores only what is payable, and
// keeps it itself). All in paise.
struct DocumentPayable {
    std::int64_t roundOffPaise = 0;
    std::int64_t grandTotalPaise = 0;
    std::int64_t payableAmountPaise = 0;

    // Read leniently, as the other amounts are.
    void readPayable(const Json& m);
    // Appends the keys in the column order the document tables share.
    void writePayable(Json& j) const;

    bool operator==(const DocumentPayable&) const = default;
};

}  // namespace qv
