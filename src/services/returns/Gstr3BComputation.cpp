#include "services/returns/Gstr3BComputation.h"

#include "db/AppDatabase.h"
#include "domain/CheckedMoney.h"
#include "domain/CommonUtil.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr2Computation.h"

#include <algorithm>

namespace qv {

namespace {

// A document's figures in 3.1: its taxed lines' value (the rest is nil, exempt or non-GST)
// and its tax.
TaxFigures taxedFigures(const ReturnDocument& doc) {
    return {doc.taxedValue(), doc.cgst(), doc.sgst(), doc.igst(), doc.cess()};
}

void addInterState(std::vector<InterStateSupply>& supplies, const ReturnDocument& doc) {
    const std::string place = doc.placeOfSupplyText();
    auto found = std::find_if(supplies.begin(), supplies.end(),
                              [&](const InterStateSupply& supply) { return supply.placeOfSupply == place; });
    if (found == supplies.end()) found = supplies.insert(supplies.end(), InterStateSupply{place});
    found->unregistered = CheckedMoney::add(found->unregistered, doc.taxedValue());
    found->igst = CheckedMoney::add(found->igst, doc.igst());
}

// Every outward document in a table: exports (and notes to exporters) are zero-rated, the rest
// taxable; notes carry their lines outside the tax into (c)/(e), the invoices' are in the
// GSTR-1 buckets already. Unregistered parties' inter-state supplies are listed for 3.2.
void addOutward(Gstr3BResult& result, const Gstr1Result& outward, const std::vector<ReturnDocument>& docs) {
    for (const ReturnDocument& doc : docs) {
        if (Gstr1Result::isExport(doc)) {
            result.zeroRatedOutward.add(doc);
            continue;
        }
        result.taxableOutward += taxedFigures(doc);
        if (doc.isNote) {
            result.nilExempt = CheckedMoney::add(result.nilExempt, doc.sign * CheckedMoney::add(doc.nilAmount, doc.exemptAmount));
            result.nonGst = CheckedMoney::add(result.nonGst, doc.sign * doc.nonGstAmount);
        }
        if (!doc.registered() && doc.placeOfSupplyText() != outward.companyStateCode) {
            addInterState(result.interStateUnregistered, doc);
        }
    }
}

// Table 3.2 declares supplies, never a negative figure: a place of supply whose notes on earlier
// supplies outweigh the period's supplies is left out, and the preparer is told why.
void dropNetReturns(Gstr3BResult& result) {
    auto& supplies = result.interStateUnregistered;
    for (const InterStateSupply& supply : supplies) {
        if (supply.unregistered >= 0 && supply.igst >= 0) continue;
        result.problems.push_back("Place of supply " + supply.placeOfSupply +
                                  ": supplies to unregistered persons net " +
                                  CommonUtil::paiseToRupees(supply.unregistered) + " (IGST " +
                                  CommonUtil::paiseToRupees(supply.igst) + "), left out of table 3.2");
    }
    std::erase_if(supplies,
                  [](const InterStateSupply& supply) { return supply.unregistered < 0 || supply.igst < 0; });
}

// Credit of one head used against a tax, as far as both go.
void setOffHead(std::int64_t& credit, std::int64_t& due, std::int64_t& used) {
    const std::int64_t taken = std::min(credit, due);
    credit -= taken;
    due -= taken;
    used += taken;
}

bool taxedAtZero(const ReturnDocument& doc) { return doc.taxedLineCount == 0; }

}  // namespace

void Gstr3BComputation::setOff(const TaxHeads& payable, const TaxHeads& credit, TaxHeads& utilised, TaxHeads& cash) {
    const auto positive = [](std::int64_t value) { return std::max<std::int64_t>(value, 0); };
    // Each head's tax, with the credit a head gave back added to it.
    TaxHeads due{positive(payable.igst) + positive(-credit.igst), positive(payable.cgst) + positive(-credit.cgst),
                 positive(payable.sgst) + positive(-credit.sgst), positive(payable.cess) + positive(-credit.cess)};
    TaxHeads left{positive(credit.igst), positive(credit.cgst), positive(credit.sgst), positive(credit.cess)};
    utilised = TaxHeads{};
    setOffHead(left.igst, due.igst, utilised.igst);
    setOffHead(left.igst, due.cgst, utilised.cgst);
    setOffHead(left.igst, due.sgst, utilised.sgst);
    setOffHead(left.cgst, due.cgst, utilised.cgst);
    setOffHead(left.cgst, due.igst, utilised.igst);
    setOffHead(left.sgst, due.sgst, utilised.sgst);
    setOffHead(left.sgst, due.igst, utilised.igst);
    setOffHead(left.cess, due.cess, utilised.cess);
    cash = due;
}

Gstr3BResult Gstr3BComputation::from(const Gstr1Result& outward, const Gstr2Result& inward) {
    Gstr3BResult result;
    result.period = outward.period;
    for (const auto* table : {&outward.b2b, &outward.b2cl, &outward.b2cs, &outward.exports, &outward.cdnr,
                              &outward.cdnur}) {
        addOutward(result, outward, *table);
    }
    for (const NilBucket& bucket : outward.nilBuckets) {
        result.nilExempt = CheckedMoney::add(result.nilExempt, CheckedMoney::add(bucket.nil, bucket.exempt));
        result.nonGst = CheckedMoney::add(result.nonGst, bucket.nonGst);
    }
    result.eligibleItc = TaxHeads::of(inward.gainedItc);
    result.reversedItc = TaxHeads::of(inward.reversedItc);
    result.netItc = result.eligibleItc - result.reversedItc;
    for (const ReturnDocument& doc : inward.b2b) {
        if (taxedAtZero(doc)) result.nilRatedInward = CheckedMoney::add(result.nilRatedInward, doc.invoiceValue());
    }
    result.taxPayable = TaxHeads::of(result.taxableOutward);
    result.taxPayable += TaxHeads::of(result.zeroRatedOutward);
    setOff(result.taxPayable, result.netItc, result.itcUtilised, result.cashPayable);
    result.problems = outward.problems;
    result.problems.insert(result.problems.end(), inward.problems.begin(), inward.problems.end());
    dropNetReturns(result);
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
