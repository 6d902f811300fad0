#pragma once

#include "base/Json.h"

#include <cstdint>

namespace qv {

// The subtotal, discount, taxes and taxable amount every document header stores from its lines,
// under the same members and row keys. All in paise.
struct DocumentAmounts {
    std::int64_t subtotalPaise = 0;
    std::int64_t discountPaise = 0;
    std::int64_t cgstPaise = 0;
    std::int64_t sgstPaise = 0;
    std::int64_t igstPaise = 0;
    std::int64_t cessPaise = 0;
    std::int64_t taxableAmountPaise = 0;

    // Amounts read leniently: a server may send them as text or with a fraction.
    void readAmounts(const Json& m);
    // Appends the amount keys in the column order the document tables share.
    void writeAmounts(Json& j) const;

    bool operator==(const DocumentAmounts&) const = default;
};

}  // namespace qv
