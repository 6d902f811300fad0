/*
 * Builds the purchase side of a period in one pass over its documents. Both public entries over a
 * session lead to `add`, whose `take` callback receives each document, adds it to the totals and
 * then files it in one of three lists. The flag `withHsn` chooses between a full read with an HSN
 * summary and a totals read whose documents are kept without lines.
 */
#include "services/returns/Gstr2Computation.h"

#include "db/AppDatabase.h"
#include "db/returns/ReturnDocumentQuery.h"
#include "domain/CheckedMoney.h"
#include "services/returns/HsnSummary.h"
#include "services/returns/ReturnChecks.h"

namespace qv {

namespace {

// Reads the stored amounts, leaving `sign` out, so that a reversal adds up as a positive figure.
// The values must stay in the field order of TaxFigures: taxable, CGST, SGST, IGST, cess.
TaxFigures unsignedFigures(const ReturnDocument& doc) {
    return {doc.taxableAmount, doc.cgstAmount, doc.sgstAmount, doc.igstAmount, doc.cessAmount};
}

}  // namespace

Gstr2Result Gstr2Computation::compute(const ReturnPeriod& period) {
    return compute(AppDatabase::shared(), period);
}

Gstr2Result Gstr2Computation::compute(DbSession& session, const ReturnPeriod& period) {
    return add(session, period, true);
}

Gstr2Result Gstr2Computation::computeTotals(DbSession& session, const ReturnPeriod& period) {
    return add(session, period, false);
}

Gstr2Result Gstr2Computation::add(DbSession& session, const ReturnPeriod& period, bool withHsn) {
    Gstr2Result result;
    result.period = period;
    // Nearly every purchase is from a registered supplier; room for them all up front spares
    // moving a year's documents as the list grows.
    result.b2b.reserve(static_cast<std::size_t>(
        ReturnDocumentQuery::countAtMost(session, period, ReturnDocumentQuery::Side::Purchases)));
    HsnSummary hsn;
    // The order matters: the checks and the HSN summary see the document before its lines may be
    // dropped, and every figure is taken before the document is moved into a list.
    const auto take = [&](ReturnDocument&& doc) {
        ReturnChecks::check(doc, result.problems);
        if (withHsn) {
            hsn.add(doc);
        } else {
            doc.dropLines();
        }
        result.summary.purchaseValue = CheckedMoney::add(result.summary.purchaseValue, doc.invoiceValue());
        result.summary.figures.add(doc);
        (doc.sign < 0 ? result.reversedItc : result.gainedItc) += unsignedFigures(doc);
        // A debit note with tax of 18 lowers the tax in `summary.figures` by 18 and raises
        // `reversedItc` by 18.
        if (doc.sign < 0) {
            result.summary.reversedItc = CheckedMoney::add(result.summary.reversedItc, unsignedFigures(doc).tax());
        }
        // Notes go to `cdn` whether or not the supplier is registered; registration only splits
        // the invoices.
        if (doc.isNote) {
            result.cdn.push_back(std::move(doc));
        } else {
            (doc.registered() ? result.b2b : result.b2bur).push_back(std::move(doc));
        }
    };
    if (withHsn) {
        ReturnDocumentQuery::read(session, period, ReturnDocumentQuery::Side::Purchases, take);
    } else {
        ReturnDocumentQuery::readTotals(session, period, ReturnDocumentQuery::Side::Purchases, ReturnChecks::known(),
                                        take);
    }
    // Without `withHsn` nothing was added to the summary.
    result.hsn = hsn.take();
    return result;
}

}  // namespace qv
