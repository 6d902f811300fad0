#pragma once

#include "domain/documents/DocumentTotals.h"

#include <cstdint>

namespace qv {

// The figures a document editor's totals panel shows, one reader each, all worked out from the
// editor's `totals()` at every read so that no figure can lag behind the lines. `Editor` derives
// from this and provides `DocumentTotals totals() const`.
template <class Editor>
class DocumentTotalsReadout {
public:
    std::int64_t subtotalPaise() const { return sums().subtotalPaise; }
    std::int64_t totalDiscountPaise() const { return sums().totalDiscountPaise; }
    std::int64_t taxableAmountPaise() const { return sums().taxableAmountPaise; }
    std::int64_t cgstPaise() const { return sums().cgstPaise; }
    std::int64_t sgstPaise() const { return sums().sgstPaise; }
    std::int64_t igstPaise() const { return sums().igstPaise; }
    std::int64_t cessAmountPaise() const { return sums().cessAmountPaise; }
    std::int64_t totalTaxPaise() const { return sums().totalTaxPaise; }
    std::int64_t grandTotalPaise() const { return sums().grandTotalPaise; }
    std::int64_t roundOffPaise() const { return sums().roundOffPaise; }
    std::int64_t payableAmountPaise() const { return sums().payableAmountPaise; }

private:
    DocumentTotals sums() const { return static_cast<const Editor&>(*this).totals(); }
};

}  // namespace qv
