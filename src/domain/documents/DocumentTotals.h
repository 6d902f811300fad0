#pragma once

#include <cstdint>

namespace qv {

// The figures of a whole document, read from its lines: what the totals panel shows, what saving
// stores in the document header and what posting books. All in paise.
struct DocumentTotals {
    std::int64_t subtotalPaise = 0;
    std::int64_t totalDiscountPaise = 0;
    std::int64_t taxableAmountPaise = 0;
    std::int64_t cgstPaise = 0;
    std::int64_t sgstPaise = 0;
    std::int64_t igstPaise = 0;
    std::int64_t cessAmountPaise = 0;
    std::int64_t totalTaxPaise = 0;
    std::int64_t grandTotalPaise = 0;
    std::int64_t roundOffPaise = 0;
    std::int64_t payableAmountPaise = 0;

    bool operator==(const DocumentTotals&) const = default;
};

}  // namespace qv
