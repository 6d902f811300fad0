#include "services/returns/Gstr1Computation.h"

#include "db/AppDatabase.h"
#include "db/returns/ReturnDocumentQuery.h"
#include "domain/CommonUtil.h"
#include "domain/Company.h"
#include "domain/CheckedMoney.h"
#include "domain/CreditNoteTimeLimit.h"
#include "domain/TransactionType.h"
#include "services/returns/HsnSummary.h"
#include "services/returns/LargeSupplyThreshold.h"
#include "services/returns/ReturnPeriods.h"
#include "services/returns/ReturnChecks.h"

namespace qv {

namespace {

enum Bucket { intraB2b, intraB2c, interB2b, interB2c };

class Classifier {
public:
    Classifier(Gstr1Result& result, bool withHsn, bool keepLines)
        : result_(result), withHsn_(withHsn), keepLines_(keepLines) {}

    void take(ReturnDocument&& doc) {
        if (doc.isCancelled) return;
        if (tooLateToLowerTax(doc)) {
            nameLate(doc);
            return;
        }
        ReturnChecks::check(doc, result_.problems);
        if (withHsn_) hsn_.add(doc);
        if (!keepLines_) doc.dropLines();
        result_.summary.totalAmount = CheckedMoney::add(result_.summary.totalAmount, doc.invoiceValue());
        result_.summary.totalTax = CheckedMoney::add(result_.summary.totalTax, doc.tax());
        result_.summary.totalTaxable = CheckedMoney::add(result_.summary.totalTaxable, doc.taxable());
        route(std::move(doc));
    }

    void finish() {
        result_.uncodedLines = hsn_.uncoded();
        if (result_.uncodedLines) {
            // The portal's HSN summary takes coded lines only: what it leaves out is said.
            const std::int64_t lines = hsn_.uncodedLineCount();
            result_.problems.push_back(std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                                       " without an HSN code, taxable value " +
                                       CommonUtil::paiseToRupees(result_.uncodedLines->figures.taxable) +
                                       ", left out of the HSN summary");
        }
        result_.hsn = hsn_.take();
    }

    // Room in the two tables that take nearly every invoice, so that a year's documents are not
    // moved again and again as the tables grow.
    void reserve(std::int64_t documents) {
        result_.b2b.reserve(static_cast<std::size_t>(documents));
        result_.b2cs.reserve(static_cast<std::size_t>(documents));
    }

private:
    Gstr1Result& result_;
    bool withHsn_;
    bool keepLines_;
    HsnSummary hsn_;

    // A credit note issued after the time limit of its invoice lowers no tax, so the return files
    // none of it; the preparer is told why the return and the GST ledger differ.
    static bool tooLateToLowerTax(const ReturnDocument& doc) {
        return doc.docType == TransactionType::creditNote && doc.namedInvoice &&
               !CreditNoteTimeLimit::lowersTax(doc.docDate, doc.namedInvoice->docDate);
    }
    void nameLate(const ReturnDocument& note) {
        const std::int64_t invoiceDate = note.namedInvoice->docDate;
        const std::int64_t tax = CheckedMoney::add(CheckedMoney::add(note.cgstAmount, note.sgstAmount),
                                                   CheckedMoney::add(note.igstAmount, note.cessAmount));
        result_.problems.push_back(
            "Credit note " + note.docNumber + " dated " + ReturnPeriods::documentDate(note.docDate) + ", value " +
            CommonUtil::paiseToRupees(note.payableAmount) + ", tax " + CommonUtil::paiseToRupees(tax) +
            ": issued after " + ReturnPeriods::documentDate(CreditNoteTimeLimit::closesAt(invoiceDate) - 1) +
            ", the last day a note could lower the tax of its invoice of " + ReturnPeriods::documentDate(invoiceDate) +
            ", so it is left out of the return");
    }

    bool interState(const std::optional<std::string>& placeOfSupply) const {
        const std::string_view place = placeOfSupply ? std::string_view(*placeOfSupply) : std::string_view();
        return place != result_.companyStateCode;
    }
    bool interState(const ReturnDocument& doc) const { return interState(doc.placeOfSupply); }
    static bool large(const ReturnDocument& doc) {
        return LargeSupplyThreshold::isLarge(doc.invoiceValue(), doc.docDate);
    }
    // The note names an invoice that went to B2CL: inter-state, to an unregistered party and
    // above the threshold of its own date.
    bool onLargeInvoice(const ReturnDocument& note) const {
        const auto& named = note.namedInvoice;
        return named && !(named->partyGstin && !named->partyGstin->empty()) && interState(named->placeOfSupply) &&
               LargeSupplyThreshold::isLarge(named->payableAmount, named->docDate);
    }

    // Notes go to the note tables with every line (an exporter's to cdnur, as its invoices go to
    // exports, and a note on a B2CL invoice to cdnur, whatever its own value); an unregistered
    // party's other small or intra-state notes are netted in the state-wise totals. An invoice's
    // lines outside the tax are reported as such, and the invoice is listed when it has a taxed line.
    void route(ReturnDocument&& doc) {
        if (doc.isNote) {
            if (Gstr1Result::isExport(doc) || onLargeInvoice(doc)) {
                result_.cdnur.push_back(std::move(doc));
            } else if (doc.registered()) {
                result_.cdnr.push_back(std::move(doc));
            } else if (!interState(doc) || !large(doc)) {
                result_.b2cs.push_back(std::move(doc));
            } else {
                result_.cdnur.push_back(std::move(doc));
            }
            return;
        }
        if (Gstr1Result::isExport(doc)) {
            result_.exports.push_back(std::move(doc));
            return;
        }
        addOutsideTax(doc);
        if (doc.whollyOutsideTax()) return;
        if (doc.registered()) {
            result_.b2b.push_back(std::move(doc));
        } else if (!interState(doc) || !large(doc)) {
            result_.b2cs.push_back(std::move(doc));
        } else {
            result_.b2cl.push_back(std::move(doc));
        }
    }

    void addOutsideTax(const ReturnDocument& doc) {
        const int bucket = (interState(doc) ? interB2b : intraB2b) + (doc.registered() ? 0 : 1);
        NilBucket& target = result_.nilBuckets[static_cast<std::size_t>(bucket)];
        target.nil = CheckedMoney::add(target.nil, doc.sign * doc.nilAmount);
        target.exempt = CheckedMoney::add(target.exempt, doc.sign * doc.exemptAmount);
        target.nonGst = CheckedMoney::add(target.nonGst, doc.sign * doc.nonGstAmount);
    }
};

}  // namespace

std::vector<NilBucket> Gstr1Result::nilRated() const {
    std::vector<NilBucket> kept;
    for (const NilBucket& bucket : nilBuckets) {
        if (bucket.nil > 0 || bucket.exempt > 0 || bucket.nonGst > 0) kept.push_back(bucket);
    }
    return kept;
}

std::string Gstr1Computation::stateCodeOf(const Company& company) {
    if (!company.gstin || company.gstin->size() < 2) return {};
    return company.gstin->substr(0, 2);
}

Gstr1Result Gstr1Computation::compute(const Company& company, const ReturnPeriod& period) {
    return compute(AppDatabase::shared(), company, period);
}

Gstr1Result Gstr1Computation::compute(DbSession& session, const Company& company, const ReturnPeriod& period) {
    return classify(session, company, period, Detail::Lines);
}

Gstr1Result Gstr1Computation::computeTotals(DbSession& session, const Company& company, const ReturnPeriod& period) {
    return classify(session, company, period, Detail::Totals);
}

Gstr1Result Gstr1Computation::computeSummaries(DbSession& session, const Company& company,
                                               const ReturnPeriod& period) {
    return classify(session, company, period, Detail::Hsn);
}

Gstr1Result Gstr1Computation::classify(DbSession& session, const Company& company, const ReturnPeriod& period,
                                       Detail detail) {
    Gstr1Result result;
    result.period = period;
    result.companyStateCode = stateCodeOf(company);
    result.nilBuckets = {NilBucket{"INTRAB2B"}, NilBucket{"INTRAB2C"}, NilBucket{"INTERB2B"}, NilBucket{"INTERB2C"}};
    Classifier classifier(result, detail != Detail::Totals, detail == Detail::Lines);
    // The document summary counts what was issued, whatever table (if any) its figures go to. The
    // totals GSTR-3B takes show no summary, and their documents drop their lines, so they are not
    // worth a count of their own.
    if (detail != Detail::Totals) {
        const ReturnDocumentQuery::Issued issued = ReturnDocumentQuery::countIssuedSales(session, period);
        result.docSummary = {issued.invoices, issued.cancelledInvoices, issued.creditNotes, issued.debitNotes};
        classifier.reserve(issued.invoices + issued.cancelledInvoices + issued.creditNotes + issued.debitNotes);
    }
    const auto take = [&](ReturnDocument&& doc) {
        ++result.summary.totalDocuments;
        classifier.take(std::move(doc));
    };
    if (detail != Detail::Totals) {
        ReturnDocumentQuery::read(session, period, ReturnDocumentQuery::Side::Sales, take);
    } else {
        ReturnDocumentQuery::readTotals(session, period, ReturnDocumentQuery::Side::Sales, ReturnChecks::known(), take);
    }
    classifier.finish();
    return result;
}

}  // namespace qv
