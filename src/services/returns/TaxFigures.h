#pragma once

#include "db/returns/ReturnDocument.h"

#include <cstdint>

namespace qv {

// Taxable value and the four tax heads, in paise.
struct TaxFigures {
    std::int64_t taxable = 0;
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
    std::int64_t igst = 0;
    std::int64_t cess = 0;

    std::int64_t tax() const { return cgst + sgst + igst + cess; }

    // The document's signed figures.
    void add(const ReturnDocument& doc) {
        taxable += doc.taxable();
        cgst += doc.cgst();
        sgst += doc.sgst();
        igst += doc.igst();
        cess += doc.cess();
    }
    TaxFigures& operator+=(const TaxFigures& other) {
        taxable += other.taxable;
        cgst += other.cgst;
        sgst += other.sgst;
        igst += other.igst;
        cess += other.cess;
        return *this;
    }
    bool operator==(const TaxFigures&) const = default;
};

}  // namespace qv
