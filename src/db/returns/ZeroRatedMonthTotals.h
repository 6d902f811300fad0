#pragma once

#include "db/DbSession.h"
#include "db/SummarySchema.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The output tax of one local month's exports (place of supply "96"): the posted export sales
// (not cancelled) and the notes on them, each note with the sign its party's ledger gives it; a
// credit note issued after its invoice's time limit counts for nothing, as in `TaxMonthTotals`.
// Order of the heads: IGST, CGST, SGST, cess.
struct ZeroRatedMonthTotal {
    std::string month;  // "yyyy-MM"
    std::int64_t output[4] = {0, 0, 0, 0};
    bool operator==(const ZeroRatedMonthTotal&) const = default;
};

// `gst_month_zero_rated` keeps those figures per company, year and month beside the month's whole
// output tax (`TaxMonthTotals`), so that a return can tell an earlier month's zero-rated supplies
// from its other outward supplies: each is declared on its own and neither nets below zero.
// Triggers on the invoices and notes keep it exact on every write path, a sync pull's included.
class ZeroRatedMonthTotals {
public:
    static SummarySchema schema();

    // Every month of the company before `month` ("yyyy-MM") that holds an export, whatever its
    // year, oldest first.
    static std::vector<ZeroRatedMonthTotal> before(DbSession& session, const std::string& companyId,
                                                   const std::string& month);
};

}  // namespace qv
