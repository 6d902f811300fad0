#pragma once

#include "db/returns/ReturnDocument.h"
#include "domain/CheckedMoney.h"

#include <cstdint>

namespace qv {

// Taxable value and the four tax heads, in paise.
struct TaxFigures {
    std::int64_t taxable = 0;
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
    std::int64_t igst = 0;
    std::int64_t cess = 0;

    std::int64_t tax() const { return CheckedMoney::add(CheckedMoney::add(cgst, sgst), CheckedMoney::add(igst, cess)); }

    // The document's signed figures.
    void add(const ReturnDocument& doc) {
        *this += TaxFigures{doc.taxable(), doc.cgst(), doc.sgst(), doc.igst(), doc.cess()};
    }
    // A return's totals fail rather than wrap round (AppError).
    TaxFigures& operator+=(const TaxFigures& other) {
        taxable = CheckedMoney::add(taxable, other.taxable);
        cgst = CheckedMoney::add(cgst, other.cgst);
        sgst = CheckedMoney::add(sgst, other.sgst);
        igst = CheckedMoney::add(igst, other.igst);
        cess = CheckedMoney::add(cess, other.cess);
        return *this;
    }
    bool operator==(const TaxFigures&) const = default;
};

}  // namespace qv
