#pragma once

#include "db/DbSession.h"
#include "db/SummarySchema.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The tax of one local month as the returns count it: the output tax of the posted sales (not
// cancelled) and sale notes, and the input credit of the posted purchases and purchase notes,
// each note with the sign its party's ledger gives it; a credit note on a sale issued after its
// invoice's time limit counts for nothing. Order of the heads: IGST, CGST, SGST, cess.
struct TaxMonthTotal {
    std::string month;  // "yyyy-MM"
    std::int64_t output[4] = {0, 0, 0, 0};
    std::int64_t input[4] = {0, 0, 0, 0};
    bool operator==(const TaxMonthTotal&) const = default;
};

// `gst_month_total` keeps those figures per company, year and month, so that a return can read
// what every earlier month of the books owed and gained in a few rows. Triggers on the invoices
// and notes keep it exact on every write path, a sync pull's included; `LateCreditNotes` gives
// back the tax of the notes that came too late.
class TaxMonthTotals {
public:
    static SummarySchema schema();

    // "yyyy-MM" of the local month holding `ms`, as the triggers compute it.
    static std::string monthOf(std::int64_t ms);
    // SQL expression for the month key of a date column: monthOf in SQL ('' for a date out of range).
    static std::string monthKeySql(const std::string& dateColumn);

    // Every month of the company before `month` ("yyyy-MM"), whatever its year, oldest first: one
    // row per month.
    static std::vector<TaxMonthTotal> before(DbSession& session, const std::string& companyId, const std::string& month);
};

}  // namespace qv
