#include "services/returns/Gstr9Computation.h"

#include "db/AppDatabase.h"
#include "base/LocalTime.h"
#include "db/returns/NotesOnInvoicesQuery.h"
#include "domain/Company.h"
#include "domain/CreditNoteTimeLimit.h"
#include "services/returns/CarriedCredit.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr2Computation.h"
#include "services/returns/Gstr3BComputation.h"
#include "services/returns/ReturnPeriods.h"

namespace qv {

namespace {

TaxFigures figuresOf(const NoteSums& sums) { return {sums.taxable, sums.cgst, sums.sgst, sums.igst, sums.cess}; }

// The year's invoices amended in the next year's returns: the notes dated from the next 1 April to
// 30 November (the last month whose returns may still amend the year) that name an invoice of
// the year. The year before is not declared again: its returns declared it.
Gstr9Result::PartV amendedNextYear(DbSession& session, const std::string& companyId, int startYear,
                                   const ReturnPeriod& year) {
    const NotesOnInvoicesQuery::Span notes{LocalTime::at(startYear + 1, 4, 1),
                                           CreditNoteTimeLimit::closesAt(year.fromMs) - 1};
    const NotesOnInvoicesQuery::Span invoices{year.fromMs, year.toMs};
    const auto sums = [&](const char* side, const char* noteType) {
        return NotesOnInvoicesQuery::sums(session, companyId, side, noteType, notes, invoices);
    };
    Gstr9Result::PartV part;
    part.creditNotes = figuresOf(sums("SALE", "CREDIT_NOTE"));
    part.debitNotes = figuresOf(sums("SALE", "DEBIT_NOTE"));
    part.itcReversed = figuresOf(sums("PURCHASE", "DEBIT_NOTE")).tax();
    return part;
}

}  // namespace

Gstr9Result Gstr9Computation::compute(const Company& company, int startYear, const std::string& fyId) {
    return compute(AppDatabase::shared(), company, startYear, fyId);
}

Gstr9Result Gstr9Computation::compute(DbSession& session, const Company& company, int startYear,
                                      const std::string& fyId) {
    const ReturnPeriod year = ReturnPeriods::financialYear(company.companyId, fyId, startYear);
    const Gstr1Result outward = Gstr1Computation::computeSummaries(session, company, year);
    // Part VI is the outward HSN summary; the inward one goes into no part. The year's months are
    // set off as their own returns were, from what the books carried into April.
    const Gstr3BResult summary =
        Gstr3BComputation::from(outward, Gstr2Computation::computeTotals(session, year),
                                CarriedCredit::broughtInto(session, company.companyId, year.fromMs));

    Gstr9Result result;
    result.period = year;
    result.partI = {"FY " + std::to_string(startYear) + "-" + std::to_string(startYear + 1), company.gstin,
                    company.companyName, company.companyName, company.companyState};
    result.partII = summary.taxableOutward;
    result.partII += summary.zeroRatedOutward;
    result.nilExemptNonGst = summary.nilExemptNonGst();
    result.partIII = summary.netItc;
    // Each month's tax less the negative liability it used: that liability is tax that earlier
    // notes took back, which part II already nets against the supplies.
    result.partIV = summary.taxPayable - summary.negativeLiabilityUsed;
    result.partV = amendedNextYear(session, company.companyId, startYear, year);
    result.partVI = outward.hsn;
    if (outward.uncodedLines) result.partVI.push_back(*outward.uncodedLines);
    result.problems = summary.problems;
    return result;
}

}  // namespace qv
