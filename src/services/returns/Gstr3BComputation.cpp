#include "services/returns/Gstr3BComputation.h"

#include "db/AppDatabase.h"
#include "domain/CheckedMoney.h"
#include "base/LocalTime.h"
#include "domain/CommonUtil.h"
#include "services/returns/CarriedCredit.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr2Computation.h"
#include "services/returns/MonthlySetOff.h"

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

// Table 3.1 declares supplies and their tax, never a negative figure: a figure the period's notes
// take below zero is shown as 0 and named, and section 6 carries such tax on as negative
// liability.
void floorOutward(Gstr3BResult& result) {
    const auto shown = [&](std::int64_t& figure, const std::string& name) {
        if (figure >= 0) return;
        result.problems.push_back("Table 3.1" + name + " nets " + CommonUtil::paiseToRupees(figure) + ", shown as 0");
        figure = 0;
    };
    for (const auto& [figures, row] : {std::pair<TaxFigures*, std::string>{&result.taxableOutward, "(a)"},
                                       std::pair<TaxFigures*, std::string>{&result.zeroRatedOutward, "(b)"}}) {
        shown(figures->taxable, row + " taxable value");
        shown(figures->igst, row + " IGST");
        shown(figures->cgst, row + " CGST");
        shown(figures->sgst, row + " SGST");
        shown(figures->cess, row + " cess");
    }
    shown(result.nilExempt, "(c) nil-rated and exempt value");
    shown(result.nonGst, "(e) non-GST value");
}

// The period's tax and credit by local month, so that each month is set off with what the ones
// before it left.
class MonthsOfPeriod {
public:
    explicit MonthsOfPeriod(const ReturnPeriod& period) {
        const std::tm first = LocalTime::fields(period.fromMs);
        for (int step = 1;; ++step) {
            const std::int64_t start = LocalTime::at(first.tm_year + 1900, first.tm_mon + 1 + step, 1);
            if (start > period.toMs) break;
            starts_.push_back(start);
        }
        taxable_.resize(starts_.size() + 1);
        zeroRated_.resize(starts_.size() + 1);
        credit_.resize(starts_.size() + 1);
    }

    // Output tax goes to its row of 3.1: exports (and notes to exporters) are zero-rated.
    void addPayable(const std::vector<ReturnDocument>& docs) {
        for (const ReturnDocument& doc : docs) add(doc, Gstr1Result::isExport(doc) ? zeroRated_ : taxable_);
    }
    void addCredit(const std::vector<ReturnDocument>& docs) {
        for (const ReturnDocument& doc : docs) add(doc, credit_);
    }

    MonthlySetOff setOff(const CarriedForward& broughtForward) const {
        MonthlySetOff months(broughtForward);
        for (std::size_t month = 0; month < credit_.size(); ++month) {
            months.add(taxable_[month], zeroRated_[month], credit_[month]);
        }
        return months;
    }

private:
    std::vector<std::int64_t> starts_;  // every month's first instant but the first's
    std::vector<TaxHeads> taxable_;
    std::vector<TaxHeads> zeroRated_;
    std::vector<TaxHeads> credit_;

    void add(const ReturnDocument& doc, std::vector<TaxHeads>& into) {
        const auto month = std::upper_bound(starts_.begin(), starts_.end(), doc.docDate) - starts_.begin();
        into[static_cast<std::size_t>(month)] += TaxHeads{doc.igst(), doc.cgst(), doc.sgst(), doc.cess()};
    }
};

bool taxedAtZero(const ReturnDocument& doc) { return doc.taxedLineCount == 0; }

}  // namespace

Gstr3BResult Gstr3BComputation::from(const Gstr1Result& outward, const Gstr2Result& inward,
                                     const CarriedForward& broughtForward) {
    Gstr3BResult result;
    result.period = outward.period;
    MonthsOfPeriod months(outward.period);
    for (const auto* table : {&outward.b2b, &outward.b2cl, &outward.b2cs, &outward.exports, &outward.cdnr,
                              &outward.cdnur}) {
        addOutward(result, outward, *table);
        months.addPayable(*table);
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
    for (const auto* list : {&inward.b2b, &inward.b2bur, &inward.cdn}) months.addCredit(*list);
    const MonthlySetOff setOff = months.setOff(broughtForward);
    result.taxPayable = setOff.payable();
    result.itcUtilised = setOff.utilised();
    result.cashPayable = setOff.cash();
    result.creditBroughtForward = setOff.broughtForward().credit;
    result.creditUsed = setOff.used();
    result.creditCarriedForward = setOff.carriedForward().credit;
    result.negativeLiabilityBroughtForward = setOff.broughtForward().negativeLiability;
    result.negativeLiabilityUsed = setOff.liabilityUsed();
    result.negativeLiabilityCarriedForward = setOff.carriedForward().negativeLiability;
    result.problems = outward.problems;
    result.problems.insert(result.problems.end(), inward.problems.begin(), inward.problems.end());
    floorOutward(result);
    dropNetReturns(result);
    return result;
}

Gstr3BResult Gstr3BComputation::compute(DbSession& session, const Company& company, const ReturnPeriod& period) {
    const Gstr1Result outward = Gstr1Computation::computeTotals(session, company, period);
    return from(outward, Gstr2Computation::computeTotals(session, period),
                CarriedCredit::broughtInto(session, company.companyId, period.fromMs));
}

Gstr3BResult Gstr3BComputation::compute(const Company& company, const ReturnPeriod& period) {
    return compute(AppDatabase::shared(), company, period);
}

}  // namespace qv
