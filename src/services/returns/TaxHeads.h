/*
 * Holds tax split by head, without the taxable value that TaxFigures carries, and does its sums
 * through CheckedMoney.
 */
#pragma once

#include "domain/CheckedMoney.h"
#include "services/returns/TaxFigures.h"

#include <algorithm>
#include <cstdint>

namespace qv {

// Tax by head, in paise.
struct TaxHeads {
    // The braced returns below fill these by position, so a change of order must be made there
    // too.
    std::int64_t igst = 0;
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
    std::int64_t cess = 0;

    std::int64_t total() const {
        return CheckedMoney::add(CheckedMoney::add(igst, cgst), CheckedMoney::add(sgst, cess));
    }

    // TaxFigures declares cgst and sgst before igst, so the heads are picked by name.
    static TaxHeads of(const TaxFigures& figures) { return {figures.igst, figures.cgst, figures.sgst, figures.cess}; }
    // Each head, a negative one as 0.
    TaxHeads floored() const {
        return {std::max<std::int64_t>(igst, 0), std::max<std::int64_t>(cgst, 0), std::max<std::int64_t>(sgst, 0),
                std::max<std::int64_t>(cess, 0)};
    }
    // Heads are subtracted separately and may go negative: 500 less 800 is -300, which floored()
    // makes 0.
    TaxHeads operator-(const TaxHeads& other) const {
        return {CheckedMoney::subtract(igst, other.igst), CheckedMoney::subtract(cgst, other.cgst),
                CheckedMoney::subtract(sgst, other.sgst), CheckedMoney::subtract(cess, other.cess)};
    }
    TaxHeads& operator+=(const TaxHeads& other) {
        igst = CheckedMoney::add(igst, other.igst);
        cgst = CheckedMoney::add(cgst, other.cgst);
        sgst = CheckedMoney::add(sgst, other.sgst);
        cess = CheckedMoney::add(cess, other.cess);
        return *this;
    }
    bool operator==(const TaxHeads&) const = default;
};

}  // namespace qv
