#pragma once

#include "db/returns/ReturnPeriod.h"
#include "services/returns/HsnEntry.h"
#include "services/returns/TaxFigures.h"
#include "services/returns/TaxHeads.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The annual return of one financial year (1 April to 31 March).
struct Gstr9Result {
    ReturnPeriod period;

    struct PartI {
        std::string financialYear;  // "FY 2024-2025"
        std::optional<std::string> gstin;
        std::string legalName;
        std::string tradeName;
        std::optional<std::string> state;
    } partI;

    // The year's outward supplies (section 3.1 of the year's GSTR-3B).
    TaxFigures partII;
    std::int64_t nilExemptNonGst = 0;
    // Input tax credit availed: the year's net credit.
    TaxHeads partIII;
    // Tax payable: each month's, less the negative liability it used. It equals part II's tax
    // unless negative liability crosses the year's first or last day.
    TaxHeads partIV;

    // The year's own transactions declared in the next year's returns, up to 30 November: the
    // notes dated then that name an invoice of this year, their figures as stored.
    struct PartV {
        TaxFigures creditNotes;  // on sales: they reduce the year's supplies
        TaxFigures debitNotes;   // on sales: they add to them
        std::int64_t itcReversed = 0;  // the tax of debit notes on the year's purchases
        std::int64_t itcAvailed = 0;
        std::int64_t differentialTaxPaid = 0;
    } partV;

    // The year's HSN summary of outward supplies, a row per code and unit, notes included with
    // their sign; the lines without a code last, under an empty code and unit.
    std::vector<HsnEntry> partVI;
    std::vector<std::string> problems;
};

}  // namespace qv
