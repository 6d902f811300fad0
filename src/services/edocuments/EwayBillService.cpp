/*
 * Puts the checks and user messages around the calls of EwayBillApi. Each action runs as a lambda
 * inside EDocumentAttempt::run, so a refusal thrown by a check and an error thrown by the call
 * leave by the same way, as an outcome under that action's failure prefix. Only generation checks
 * the document and transport first; cancel, extension and transport update go straight to the API.
 * The three request builders at the end translate the application's document types into the codes
 * that generation takes.
 */
#include "services/edocuments/EwayBillService.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "db/documents/ChallanRepo.h"
#include "services/edocuments/DocumentMapFields.h"
#include "services/edocuments/EDocumentAttempt.h"
#include "services/edocuments/EDocumentChecks.h"
#include "services/edocuments/TransportChecks.h"

namespace qv {

namespace {

// Both arguments are evaluated before the call, so a condition must be valid to compute on its
// own. It cannot rely on a later refusal, only on those made above it.
void ewayRefuseUnless(bool condition, const std::string& message) {
    if (!condition) throw AppError(message);
}

bool ewayFilled(const std::optional<std::string>& text) { return text && !text->empty(); }

// A bill not cancelled (nor expired) still covers the goods; the registry refuses a second one.
bool ewayLiveBill(const Company& company, const Json& doc) {
    // Any stored status other than the two below counts as live, including a missing one, which
    // becomes an empty text. Only an absent row or one of those exact spellings lets a new bill be
    // asked for.
    const auto stored = ChallanRepo::loadEwaybill(DocumentMapFields::text(doc, "doc_id").value_or(""), company.companyId);
    if (!stored) return false;
    const std::string status = DocumentMapFields::text(*stored, "status").value_or("");
    return status != "CANCELLED" && status != "EXPIRED";
}

}  // namespace

// Only transport mode "1", road, has its vehicle number checked here. Other modes pass once the
// mode is filled and the distance is at least 1.
void EwayBillService::validateTransport(const TransportInput& transport) {
    ewayRefuseUnless(!transport.transMode.empty(), "Transport mode is mandatory");
    ewayRefuseUnless(transport.transDistance >= 1, "Distance (KM) must be greater than zero");
    ewayRefuseUnless(transport.transMode != "1" || ewayFilled(transport.vehicleNo), "Vehicle number required for Road transport");
    // The dereference relies on the line above, which has already thrown for a road transport
    // without a vehicle number. For other modes the `||` stops before it is reached. Keep the two
    // in this order.
    ewayRefuseUnless(transport.transMode != "1" || TransportChecks::isVehicleNumber(*transport.vehicleNo),
                     TransportChecks::kInvalidVehicleNumber);
}

void EwayBillService::validatePreconditions(const Company& company, const Json& doc, const TransportInput& transport,
                                            const std::vector<LineItem>& lines) {
    // A document without a status is refused as well, since an absent value does not equal
    // "POSTED".
    ewayRefuseUnless(DocumentMapFields::text(doc, "status") == "POSTED", "Document not finalized");
    ewayRefuseUnless(ewayFilled(company.gstin), "Seller GSTIN is mandatory");
    ewayRefuseUnless(DocumentMapFields::hasText(doc, "party_gstin"), "Buyer GSTIN is mandatory for E-Way Bill");
    EDocumentChecks::refuseWrongCheckCharacters(company, doc);
    // This reads the database, so the check needs the stored bills to be up to date. It stands
    // after the cheaper tests of the fields.
    ewayRefuseUnless(!ewayLiveBill(company, doc), "E-Way Bill already generated for this document");
    // A date equal to the present moment passes; only a later one is refused. A missing date is
    // read as 0.
    ewayRefuseUnless(DocumentMapFields::integer(doc, "doc_date").value_or(0) <= Clock::now(),
                 "Document date cannot be future");
    EDocumentChecks::validateLines(lines, "Document has no items");
    ewayRefuseUnless(EDocumentChecks::isPincode(DocumentMapFields::text(doc, "ship_party_pincode")), "Invalid buyer pincode");
    ewayRefuseUnless(EDocumentChecks::isPincode(company.pincode), "Invalid supplier pincode");
    validateTransport(transport);
}

// The checks run inside the attempt, not before it. Moved outside, their AppError would reach the
// caller as an exception instead of an outcome.
EDocumentOutcome EwayBillService::generateEwayBill(const Company& company, const Json& doc,
                                                   const std::vector<LineItem>& lines, const EwayBillRequest& request,
                                                   const TransportInput& transport) {
    return EDocumentAttempt::run({"EwayBill Generation Failed:", "EWB request timed out."}, [&] {
        validatePreconditions(company, doc, transport, lines);
        const Json row = EwayBillApi::instance().generateEwayBill(company, doc, lines, request, transport);
        // An empty row means that nothing was stored. Throwing here reports it under the same
        // prefix as other failures instead of as a success without a bill.
        if (row.empty()) throw AppError("Empty EWB response");
        return EDocumentOutcome::success("E-Way Bill Generated Successfully", row);
    });
}

// Only the bill number is taken from the row, and its status is not tested. The success carries no
// row, so a caller that shows the bill must read it again.
EDocumentOutcome EwayBillService::cancelEwayBill(const Company& company, const Json& ewaybillRow) {
    return EDocumentAttempt::run({"EwayBill Cancellation Failed:", "Cancel request timed out."}, [&] {
        EwayBillApi::instance().cancelEwayBill(company, DocumentMapFields::text(ewaybillRow, "ewaybill_no").value_or(""));
        return EDocumentOutcome::success("E-Way Bill Cancelled Successfully");
    });
}

EDocumentOutcome EwayBillService::extendValidity(const Company& company, const Json& doc, const Json& ewaybillRow,
                                                 const ExtendedInput& input) {
    // No time-out text is given here or for the transport update, unlike generation and
    // cancellation.
    return EDocumentAttempt::run({"Ewaybill Extends Validity Failed:"}, [&] {
        EwayBillApi::instance().extendValidity(company, doc, ewaybillRow, input);
        return EDocumentOutcome::success("E-Way Bill Validity Extended");
    });
}

EDocumentOutcome EwayBillService::updateTransport(const Company& company, const Json& doc,
                                                  const std::string& ewaybillNo, const TransportInput& input) {
    return EDocumentAttempt::run({"Ewaybill Update transport Failed:"}, [&] {
        EwayBillApi::instance().updateTransport(company, doc, ewaybillNo, input);
        return EDocumentOutcome::success("Vehicle Updated Successfully");
    });
}

EwayBillRequest EwayBillService::forInvoice() { return {"INV", "SALE", "O"}; }

// Every note type other than "CREDIT_NOTE" becomes "DBN", and every base type other than "SALE"
// becomes inward. A misspelt type is thus not refused here.
EwayBillRequest EwayBillService::forNote(const std::string& noteDocType, const std::string& baseDocType) {
    return {noteDocType == "CREDIT_NOTE" ? "CRN" : "DBN", "RETURN", baseDocType == "SALE" ? "O" : "I"};
}

// Any value other than "OUTWARD" is taken as a return. "OUTWARD" gives "CHL", "TRANSFER", "O".
EwayBillRequest EwayBillService::forChallan(const std::string& challanSupplyType) {
    const bool outward = challanSupplyType == "OUTWARD";
    return {"CHL", outward ? "TRANSFER" : "RETURN", outward ? "O" : "I"};
}

}  // namespace qv
