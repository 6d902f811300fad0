#pragma once

#include "services/returns/TaxFigures.h"

#include <cstdint>

namespace qv {

// Tax by head, in paise.
struct TaxHeads {
    std::int64_t igst = 0;
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
    std::int64_t cess = 0;

    std::int64_t total() const { return igst + cgst + sgst + cess; }

    static TaxHeads of(const TaxFigures& figures) { return {figures.igst, figures.cgst, figures.sgst, figures.cess}; }
    TaxHeads operator-(const TaxHeads& other) const {
        return {igst - other.igst, cgst - other.cgst, sgst - other.sgst, cess - other.cess};
    }
    TaxHeads& operator+=(const TaxHeads& other) {
        igst += other.igst;
        cgst += other.cgst;
        sgst += other.sgst;
        cess += other.cess;
        return *this;
    }
    bool operator==(const TaxHeads&) const = default;
};

}  // namespace qv
