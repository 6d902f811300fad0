#pragma once

#include <cstdint>

namespace qv {

// The header amounts the totals block prints, read alike from every kind of document.
struct DocFigures {
    std::int64_t subtotal = 0;
    std::int64_t discount = 0;
    std::int64_t taxable = 0;
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
    std::int64_t igst = 0;
    std::int64_t cess = 0;
    std::int64_t roundOff = 0;  // a challan has none
    std::int64_t payable = 0;

    template <class Doc>
    static DocFigures of(const Doc& doc) {
        DocFigures f;
        f.subtotal = doc.subtotalPaise;
        f.discount = doc.discountPaise;
        f.taxable = doc.taxableAmountPaise;
        f.cgst = doc.cgstPaise;
        f.sgst = doc.sgstPaise;
        f.igst = doc.igstPaise;
        f.cess = doc.cessPaise;
        if constexpr (requires { doc.roundOffPaise; }) f.roundOff = doc.roundOffPaise;
        f.payable = doc.payableAmountPaise;
        return f;
    }

    std::int64_t totalTax() const { return cgst + sgst + igst + cess; }
};

}  // namespace qv
