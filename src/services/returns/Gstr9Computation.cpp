#include "services/returns/Gstr9Computation.h"

#include "db/AppDatabase.h"
#include "db/returns/PriorYearSalesQuery.h"
#include "domain/Company.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr2Computation.h"
#include "services/returns/Gstr3BComputation.h"
#include "services/returns/ReturnPeriods.h"

namespace qv {

namespace {

TaxFigures figuresOf(const PriorYearSales& sums) { return {sums.taxable, sums.cgst, sums.sgst, sums.igst, 0}; }

}  // namespace

Gstr9Result Gstr9Computation::compute(const Company& company, int startYear, const std::string& fyId) {
    return compute(AppDatabase::shared(), company, startYear, fyId);
}

Gstr9Result Gstr9Computation::compute(DbSession& session, const Company& company, int startYear,
                                      const std::string& fyId) {
    const ReturnPeriod year = ReturnPeriods::financialYear(company.companyId, fyId, startYear);
    const ReturnPeriod previous = ReturnPeriods::financialYear(company.companyId, fyId, startYear - 1);
    const Gstr1Result outward = Gstr1Computation::computeSummaries(session, company, year);
    // Part VI is the outward HSN summary; the inward one goes into no part.
    const Gstr3BResult summary = Gstr3BComputation::from(outward, Gstr2Computation::computeTotals(session, year));

    Gstr9Result result;
    result.period = year;
    result.partI = {"FY " + std::to_string(startYear) + "-" + std::to_string(startYear + 1), company.gstin,
                    company.companyName, company.companyName, company.companyState};
    result.partII = summary.taxableOutward;
    result.partII += summary.zeroRatedOutward;
    result.nilExemptNonGst = summary.nilExemptNonGst();
    result.partIII = summary.netItc;
    result.partIV = summary.taxPayable;
    result.partV.previousFySupplies =
        figuresOf(PriorYearSalesQuery::invoices(session, company.companyId, previous.fromMs, previous.toMs));
    result.partV.previousFyCreditNotes =
        figuresOf(PriorYearSalesQuery::creditNotes(session, company.companyId, previous.fromMs, previous.toMs));
    result.partVI = outward.hsn;
    if (outward.uncodedLines) result.partVI.push_back(*outward.uncodedLines);
    result.problems = summary.problems;
    return result;
}

}  // namespace qv
