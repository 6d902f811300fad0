#pragma once

#include "db/returns/ReturnDocument.h"
#include "db/returns/ReturnPeriod.h"
#include "services/returns/HsnEntry.h"
#include "services/returns/TaxFigures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The inward-supplies figures of one period. Notes carry the sign the supplier's ledger gives
// them: a debit note (goods returned to the supplier) lowers the credit, a credit note raises it.
struct Gstr2Result {
    ReturnPeriod period;

    struct Summary {
        std::int64_t purchaseValue = 0;
        TaxFigures figures;            // signed sums over every document read
        std::int64_t reversedItc = 0;  // tax of the notes that lowered the credit, taken without sign
        std::int64_t totalItc() const { return figures.tax(); }
    } summary;

    // The credit gained (invoices and notes that raise it) and the credit taken back (notes that
    // lower it), per head and without sign; gained - reversed = summary.figures.
    TaxFigures gainedItc;
    TaxFigures reversedItc;

    std::vector<ReturnDocument> b2b;    // invoices from suppliers with a GSTIN
    std::vector<ReturnDocument> b2bur;  // invoices from suppliers without one
    std::vector<ReturnDocument> cdn;    // notes on purchases
    std::vector<HsnEntry> hsn;
    std::vector<std::string> problems;
};

}  // namespace qv
