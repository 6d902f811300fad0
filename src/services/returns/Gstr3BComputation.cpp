#include "services/returns/Gstr3BComputation.h"

#include "db/AppDatabase.h"
#include "domain/CheckedMoney.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr2Computation.h"

#include <algorithm>

namespace qv {

namespace {

void addAll(TaxFigures& sum, const std::vector<ReturnDocument>& docs) {
    for (const ReturnDocument& doc : docs) sum.add(doc);
}

std::vector<InterStateSupply> interStateUnregistered(const std::vector<ReturnDocument>& large) {
    std::vector<InterStateSupply> supplies;
    for (const ReturnDocument& doc : large) {
        const std::string place = doc.placeOfSupplyText();
        auto found = std::find_if(supplies.begin(), supplies.end(),
                                  [&](const InterStateSupply& supply) { return supply.placeOfSupply == place; });
        if (found == supplies.end()) found = supplies.insert(supplies.end(), InterStateSupply{place});
        found->unregistered = CheckedMoney::add(found->unregistered, doc.taxable());
        found->igst = CheckedMoney::add(found->igst, doc.igst());
    }
    return supplies;
}

bool taxedAtZero(const ReturnDocument& doc) { return doc.taxedLineCount == 0; }

}  // namespace

void Gstr3BComputation::setOff(const TaxHeads& payable, const TaxHeads& credit, TaxHeads& utilised, TaxHeads& cash) {
    // A period whose returns took back more credit than it gained has none to set off.
    const TaxHeads usable{std::max<std::int64_t>(credit.igst, 0), std::max<std::int64_t>(credit.cgst, 0),
                          std::max<std::int64_t>(credit.sgst, 0), std::max<std::int64_t>(credit.cess, 0)};
    std::int64_t surplus = std::max<std::int64_t>(usable.igst - payable.igst, 0);
    cash.igst = std::max<std::int64_t>(payable.igst - usable.igst, 0);
    cash.cgst = std::max<std::int64_t>(payable.cgst - usable.cgst, 0);
    cash.sgst = std::max<std::int64_t>(payable.sgst - usable.sgst, 0);
    cash.cess = std::max<std::int64_t>(payable.cess - usable.cess, 0);
    const std::int64_t forCgst = std::min(cash.cgst, surplus);
    cash.cgst -= forCgst;
    surplus -= forCgst;
    cash.sgst -= std::min(cash.sgst, surplus);
    utilised = payable - cash;
}

Gstr3BResult Gstr3BComputation::from(const Gstr1Result& outward, const Gstr2Result& inward) {
    Gstr3BResult result;
    result.period = outward.period;
    for (const auto* table : {&outward.b2b, &outward.b2cl, &outward.b2cs, &outward.exports, &outward.cdnr,
                              &outward.cdnur}) {
        addAll(result.taxableOutward, *table);
    }
    for (const NilBucket& bucket : outward.nilBuckets) {
        result.nilExemptNonGst = CheckedMoney::add(result.nilExemptNonGst, bucket.total());
    }
    result.interStateUnregistered = interStateUnregistered(outward.b2cl);
    result.eligibleItc = TaxHeads::of(inward.gainedItc);
    result.reversedItc = TaxHeads::of(inward.reversedItc);
    result.netItc = result.eligibleItc - result.reversedItc;
    for (const ReturnDocument& doc : inward.b2b) {
        if (taxedAtZero(doc)) result.nilRatedInward = CheckedMoney::add(result.nilRatedInward, doc.invoiceValue());
    }
    result.taxPayable = TaxHeads::of(result.taxableOutward);
    setOff(result.taxPayable, result.netItc, result.itcUtilised, result.cashPayable);
    result.problems = outward.problems;
    result.problems.insert(result.problems.end(), inward.problems.begin(), inward.problems.end());
    return result;
}

Gstr3BResult Gstr3BComputation::compute(DbSession& session, const Company& company, const ReturnPeriod& period) {
    const Gstr1Result outward = Gstr1Computation::computeTotals(session, company, period);
    return from(outward, Gstr2Computation::computeTotals(session, period));
}

Gstr3BResult Gstr3BComputation::compute(const Company& company, const ReturnPeriod& period) {
    return compute(AppDatabase::shared(), company, period);
}

}  // namespace qv
