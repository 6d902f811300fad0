/*
 * Works out what the e-document controls show from two inputs: the rows last handed to apply and
 * the public busy flags. Nothing is cached, so each answer follows the current rows and flags, and
 * a finished action shows only once freshly loaded rows are applied. A missing row or a null
 * status reads as an empty status, which matches none of the known ones.
 */
#include "services/edocuments/EDocumentBarState.h"

#include "db/documents/ChallanRepo.h"
#include "db/documents/InvoiceRepo.h"
#include "services/edocuments/DocumentMapFields.h"
#include "services/edocuments/EInvoiceApi.h"

namespace qv {

// Touches no member of a bar state; the result reaches the controls only through apply.
EDocumentBarState::Rows EDocumentBarState::load(const std::string& docId, const std::string& companyId) {
    Rows rows;
    rows.einvoice = InvoiceRepo::loadEinvoice(docId, companyId);
    rows.ewaybill = ChallanRepo::loadEwaybill(docId, companyId);
    return rows;
}

void EDocumentBarState::apply(const Rows& rows) { rows_ = rows; }

std::string EDocumentBarState::einvoiceStatus() const {
    return rows_.einvoice ? DocumentMapFields::text(*rows_.einvoice, "status").value_or("") : std::string();
}

std::string EDocumentBarState::ewaybillStatus() const {
    return rows_.ewaybill ? DocumentMapFields::text(*rows_.ewaybill, "status").value_or("") : std::string();
}

// Needs an integer ack_date as well as an open window, so a row whose date is missing or null is
// never offered for cancelling.
bool EDocumentBarState::canCancelIRN() const {
    return rows_.einvoice && DocumentMapFields::integer(*rows_.einvoice, "ack_date") &&
           EInvoiceApi::withinCancelWindow(*rows_.einvoice);
}

EDocumentBarState::IrnButton EDocumentBarState::irnButton() const {
    // The generated state is tested before the busy flag, so during a cancellation the red button
    // stays in place, merely disabled, and "Generating..." is kept for a document that has no IRN
    // yet.
    if (irnGenerated() && canCancelIRN()) return {"Cancel E-Invoice", !irnBusy, false, Look::Red};
    // Reached when the IRN exists but its cancel window has closed or its date cannot be used.
    if (irnGenerated()) return {"Cancel Expired", false, false, Look::Grey};
    if (irnCancelled()) return {"IRN Cancelled", false, false, Look::Grey};
    if (irnBusy) return {"Generating...", false, true, Look::Plain};
    return {"Generate E-Invoice", true, false, Look::Plain};
}

EDocumentBarState::EwbArea EDocumentBarState::ewbArea() const {
    // Busy wins over whatever the row says, which hides the menu and the generate button while an
    // action runs.
    if (ewbBusy()) return EwbArea::Busy;
    if (rows_.ewaybill && (ewbGenerated() || ewbExpired())) return EwbArea::Menu;
    // A row in some other state, neither generated, expired nor cancelled, offers nothing;
    // generating is left for no row or a cancelled one.
    if (rows_.ewaybill && !ewbCancelled()) return EwbArea::Empty;
    return EwbArea::Generate;
}

std::string EDocumentBarState::generateLabel() const {
    return ewbCancelled() ? "Generate Fresh E-Way Bill" : "Generate E-Way Bill";
}

std::vector<std::string> EDocumentBarState::menuEntries() const {
    std::vector<std::string> entries;
    // An expired bill can no longer be cancelled here, so its menu has three entries where a
    // generated one has four.
    if (ewbGenerated()) entries.push_back("Cancel E-Way Bill");
    for (const char* entry : {"Extend Validity", "Update Transport", "View E-Way Bill"}) entries.push_back(entry);
    return entries;
}

std::string EDocumentBarState::ewaybillNo() const {
    return rows_.ewaybill ? DocumentMapFields::text(*rows_.ewaybill, "ewaybill_no").value_or("") : std::string();
}

EDocumentBarState::Question EDocumentBarState::cancelIrnQuestion(const std::string& docNumber) {
    return {"Cancel E-Invoice", "Cancel the e-invoice of " + docNumber + "? This cannot be undone.", "Cancel E-Invoice",
            "Cancel"};
}

EDocumentBarState::Question EDocumentBarState::cancelEwbQuestion(const std::string& docNumber) {
    return {"Cancel E-Way Bill", "Cancel the e-way bill of " + docNumber + "? This cannot be undone.",
            "Cancel E-Way Bill", "Cancel"};
}

}  // namespace qv
