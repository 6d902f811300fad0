#pragma once

#include "db/DbSession.h"
#include "db/returns/ReturnPeriod.h"
#include "services/returns/Gstr1Result.h"

#include <string>

namespace qv {

struct Company;

// Classifies a period's posted sales and sale notes into the outward-supplies tables, adds up
// nil-rated, exempt and non-GST supplies, and builds the HSN and document summaries. One read of
// the period; a failing read throws and no result is made.
class Gstr1Computation {
public:
    static Gstr1Result compute(DbSession& session, const Company& company, const ReturnPeriod& period);
    static Gstr1Result compute(const Company& company, const ReturnPeriod& period);
    // The same return without its HSN summary, which GSTR-3B, made from this, has no use for, and
    // without its documents' lines: SQLite counts them, so a period is one row per document.
    static Gstr1Result computeTotals(DbSession& session, const Company& company, const ReturnPeriod& period);
    // The return with its HSN summary but without its documents' lines, which only the portal
    // JSON writes: a year's lines are then never held at once.
    static Gstr1Result computeSummaries(DbSession& session, const Company& company, const ReturnPeriod& period);

    // The first two characters of the company's GSTIN; empty without one.
    static std::string stateCodeOf(const Company& company);

private:
    // What a computation keeps of the lines it reads.
    enum class Detail { Totals, Hsn, Lines };
    static Gstr1Result classify(DbSession& session, const Company& company, const ReturnPeriod& period,
                                Detail detail);
};

}  // namespace qv
