/*
 * Runs the two e-invoice actions from start to finish and reports each as an outcome instead of an
 * exception. Generating checks the document, sends it and then stores the returned row; cancelling
 * sends the request and then updates the stored status. EDocumentAttempt wraps both, so a throw at
 * any step skips the remaining ones and its text becomes the message. The local row is therefore
 * written only after the server has answered with a usable object.
 */
#include "services/edocuments/EinvoiceService.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "db/documents/InvoiceRepo.h"
#include "services/edocuments/DocumentMapFields.h"
#include "services/edocuments/EDocumentAttempt.h"
#include "services/edocuments/EDocumentChecks.h"
#include "services/edocuments/EInvoiceApi.h"

#include <set>

namespace qv {

namespace {

void einvoiceRefuseUnless(bool condition, const std::string& message) {
    if (!condition) throw AppError(message);
}

}  // namespace

// Throws at the first rule broken, so the order decides which message the user sees. Apart from
// one read of the stored e-invoice it works on its arguments alone, and it changes nothing.
void EinvoiceService::validatePreconditions(const Company& company, const Json& doc,
                                            const std::vector<LineItem>& lines) {
    static const std::set<std::string> types = {"SALE", "CREDIT_NOTE", "DEBIT_NOTE"};
    // An absent status never equals the text, so a document without one is refused too.
    einvoiceRefuseUnless(DocumentMapFields::text(doc, "status") == "POSTED", "document not finalized");
    einvoiceRefuseUnless(company.gstin && !company.gstin->empty(), "Seller GSTIN is Mandatory");
    einvoiceRefuseUnless(DocumentMapFields::hasText(doc, "party_gstin"), "Buyer GSTIN is Mandatory");
    // Comes after both presence checks, so a missing GSTIN is reported as missing and not as
    // having a wrong check character.
    EDocumentChecks::refuseWrongCheckCharacters(company, doc);
    const std::string docType = DocumentMapFields::text(doc, "doc_type").value_or("");
    einvoiceRefuseUnless(types.count(docType) > 0, "E-document not allowed for " + docType);
    // Read from the database and not from the caller, so an IRN stored since the screen was loaded
    // still stops a second one.
    const auto stored =
        InvoiceRepo::loadEinvoice(DocumentMapFields::text(doc, "doc_id").value_or(""), company.companyId);
    // A stored row whose IRN is null or empty does not count, and the document may be sent again.
    einvoiceRefuseUnless(!stored || !DocumentMapFields::hasText(*stored, "irn"), "IRN already generated for this Document");
    // Compared to the millisecond: a date equal to the present moment passes, a later one is
    // refused.
    einvoiceRefuseUnless(DocumentMapFields::integer(doc, "doc_date").value_or(0) <= Clock::now(),
                 "document date cannot be future");
    EDocumentChecks::validateLines(lines, "document has no items");
    // An absent amount is read as 0, which fails the same test as a real zero.
    einvoiceRefuseUnless(DocumentMapFields::integer(doc, "taxable_amount_paise").value_or(0) > 0, "Invalid taxable value");
    einvoiceRefuseUnless(DocumentMapFields::integer(doc, "payable_amount_paise").value_or(0) > 0,
                 "Invalid total document value");
    einvoiceRefuseUnless(DocumentMapFields::text(doc, "place_of_supply").has_value(), "Place of supply missing");
    einvoiceRefuseUnless(EDocumentChecks::isPincode(DocumentMapFields::text(doc, "party_pincode")), "Invalid buyer pincode");
}

EDocumentOutcome EinvoiceService::generateIRN(const Company& company, const std::string& docType, const Json& doc,
                                              const std::vector<LineItem>& lines) {
    return EDocumentAttempt::run({"IRN Generation Failed:", "IRN request timed out."}, [&] {
        // Has to run before the request, since a registered document cannot simply be taken back
        // by dropping the row.
        validatePreconditions(company, doc, lines);
        // Two notions of type meet here: the check above reads the document's own doc_type, such
        // as "SALE", while docType is the code placed in the request, such as "INV".
        const Json row = EInvoiceApi::instance().generateIRN(company, docType, doc, lines);
        InvoiceRepo::saveEinvoice(row);
        return EDocumentOutcome::success("E-Invoice Generated Successfully", row);
    });
}

EDocumentOutcome EinvoiceService::cancelIRN(const Company& company, const Json& einvoiceRow) {
    // No time-out text is given, so a request that runs out of time is logged and shown like any
    // other failure.
    return EDocumentAttempt::run({"IRN Cancellation Failed:"}, [&] {
        const Json cancelled = EInvoiceApi::instance().cancelIRN(company, einvoiceRow);
        // The IRN is taken from the row the caller passed in, not from the reply; the API call has
        // already refused a row without one, so the empty fallback is not reached.
        InvoiceRepo::updateEinvoiceStatus(cancelled, company.companyId,
                                          DocumentMapFields::text(einvoiceRow, "irn").value_or(""));
        return EDocumentOutcome::success("E-Invoice Cancelled Successfully");
    });
}

}  // namespace qv
