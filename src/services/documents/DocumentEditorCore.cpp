/*
 * Keeps a document editor's fields, parties, lines and switches in step while the user changes
 * them. For a stored document restoreHeader comes first, then opened takes the snapshot that
 * hasUnsavedInput compares with. Changing lines, switches or picked parties here ends in
 * updateAmountReceivedIfFully, because the payable is worked out afresh from the lines and the
 * received text would otherwise lag behind.
 */
#include "services/documents/DocumentEditorCore.h"

#include "base/Uuid.h"
#include "db/years/NumberYear.h"
#include "domain/CommonUtil.h"
#include "domain/Validation.h"
#include "domain/documents/DocumentTax.h"
#include "services/documents/DocumentDates.h"
#include "services/documents/PartyChange.h"

#include <iterator>

namespace qv {

DocumentEditorCore::DocumentEditorCore(Company company, bool stored, bool readOnly, ScreenMode mode,
                                       const ConfigService& config, Rules rules)
    : company_(std::move(company)),
      stored_(stored),
      readOnly_(readOnly),
      mode_(mode),
      config_(config),
      rules_(rules),
      parties_(company_),
      roundOffEnabled_(rules.roundOffByDefault),
      newDocId_(Uuid::v4()) {
    // The due date is worked out from docDate, so docDate must be set first; restoreHeader
    // replaces both for a stored document.
    docDate = Clock::now();
    dueDate = DocumentDates::dueDate(docDate, config_);
}

void DocumentEditorCore::storeAmountsInto(DocumentAmounts& record, const DocumentTotals& t) {
    record.subtotalPaise = t.subtotalPaise;
    record.discountPaise = t.totalDiscountPaise;
    record.taxableAmountPaise = t.taxableAmountPaise;
    record.cgstPaise = t.cgstPaise;
    record.sgstPaise = t.sgstPaise;
    record.igstPaise = t.igstPaise;
    record.cessPaise = t.cessAmountPaise;
}

bool DocumentEditorCore::isRegisteredCompany() const {
    return Validation::isValidGSTFormat(company_.gstin.value_or(""));
}

void DocumentEditorCore::restoreHeader(const StoredHeader& header, const std::vector<LineItem>& storedLines) {
    refNo = header.refNo;
    docDate = header.docDate;
    dueDate = header.dueDate;
    notes = header.notes.value_or("");
    paymentMode = header.paymentMode.value_or(paymentMode);
    // Set directly, not through setFullyPaid, because the lines are not in place yet; opened()
    // works out the received text.
    fullyPaid_ = header.fullyPaid;
    // A round-off of either sign counts: -40 paise switches it on, 0 switches it off whatever the
    // default was.
    roundOffEnabled_ = header.roundOffPaise != 0;
    lines = storedLines;
}

void DocumentEditorCore::opened() {
    // The received text must be settled before the snapshot, or a fully paid document could count
    // as changed right after opening.
    updateAmountReceivedIfFully();
    loading = false;
    markSaved();
}

bool DocumentEditorCore::hasUnsavedInput() const { return !loading && !readOnly_ && input() != savedInput_; }

void DocumentEditorCore::markSaved() { savedInput_ = input(); }

EditorOutcome DocumentEditorCore::saveEnded(const SaveResult& result) {
    saving = false;
    dateError = result.dateError;
    // An attempt that fails without issuing a number leaves the date kept from an earlier attempt
    // in place.
    if (result.outcome.done) {
        keptNumberFor_.reset();
    } else if (result.issuedNumber) {
        keptNumberFor_ = result.issuedFor;
    }
    return dateError.empty() ? result.outcome : EditorOutcome::silent();
}

bool DocumentEditorCore::keptNumberLeftItsYear() const {
    return keptNumberFor_ && !NumberYear::sameYear(company_.companyId, *keptNumberFor_, docDate);
}

// The values fill Input by position, so their order must match its fields; two swapped texts would
// still compile.
DocumentEditorCore::Input DocumentEditorCore::input() const {
    return {refNo,           notes,
            received,        paymentMode,
            docDate,         dueDate,
            lines,           row.selectedItemId,
            row.qty,         row.discount,
            row.rate,        parties_.bill(),
            parties_.ship(), parties_.shipToDifferentParty(),
            roundOffEnabled_, fullyPaid_};
}

DocumentTotals DocumentEditorCore::totals() const {
    return DocumentTax::totals(lines, parties_.isInterState(), roundOffEnabled_);
}

void DocumentEditorCore::setRoundOffEnabled(bool enabled) {
    roundOffEnabled_ = enabled;
    updateAmountReceivedIfFully();
}

void DocumentEditorCore::setFullyPaid(bool fullyPaid) {
    fullyPaid_ = fullyPaid;
    updateAmountReceivedIfFully();
}

// Switching fully paid off leaves the last received text standing. A payable of 118000 paise goes
// in as 1180 rupees. Without storedFollowsPayable a stored document's text stays as it was, in
// opened() too.
void DocumentEditorCore::updateAmountReceivedIfFully() {
    if (stored_ && !rules_.storedFollowsPayable) return;
    if (fullyPaid_) received = CommonUtil::paiseToRupees(payableAmountPaise());
}

// The party is bound inside retaxing, which gets the lines as well, since a new party can move the
// place of supply and with it the tax side. The cash party switches fully paid on; picking another
// party later does not switch it off.
void DocumentEditorCore::bindBillParty(const Party& party) {
    PartyChange::retaxing(parties_, lines, [&] { parties_.bindBilling(party); });
    if (parties_.bill().isCash) fullyPaid_ = true;
    updateAmountReceivedIfFully();
}

void DocumentEditorCore::bindShipParty(const Party& party) {
    PartyChange::retaxing(parties_, lines, [&] { parties_.bindShipping(party); });
    updateAmountReceivedIfFully();
}

void DocumentEditorCore::setBillingField(PartyBinding::Field field, const std::string& text) {
    parties_.setBillingField(field, text);
}

void DocumentEditorCore::setShippingField(PartyBinding::Field field, const std::string& text) {
    parties_.setShippingField(field, text);
}

void DocumentEditorCore::setShipToDifferentParty(bool different) {
    PartyChange::retaxing(parties_, lines, [&] { parties_.setShipToDifferentParty(different); });
    updateAmountReceivedIfFully();
}

void DocumentEditorCore::clearParty() { parties_.clearParty(); }

void DocumentEditorCore::copyParties(const DocumentParty& bill, const DocumentParty& ship,
                                     const std::optional<Party>& party, const std::optional<std::string>& placeOfSupply,
                                     bool interState) {
    parties_.restore(bill, ship, placeOfSupply, interState, parties_.shipToDifferentParty(), party);
}

std::optional<std::string> DocumentEditorCore::missingParty() const {
    if (!parties_.bill().partyId) return "Please select billing party";
    if (parties_.shipToDifferentParty() && !parties_.ship().partyId) return "Please select shipping party";
    return std::nullopt;
}

void DocumentEditorCore::pickItem(const Item& item) {
    row.takeItem(item);
    if (rules_.entryDiscount) row.discount = CommonUtil::paiseToRupees(item.discountValue);
}

void DocumentEditorCore::editItem(std::size_t index) {
    if (index >= lines.size()) return;
    const LineItem& line = lines[index];
    row.takeLine(line);
    if (rules_.entryDiscount) {
        row.discount = CommonUtil::paiseToRupees(line.discountValue);
        row.editingLineId = line.lineItemId;
    } else {
        row.editingIndex = index;
    }
}

void DocumentEditorCore::removeItem(std::size_t index) {
    if (index >= lines.size()) return;
    lines.erase(std::next(lines.begin(), static_cast<std::ptrdiff_t>(index)));
    row.clearItem();
    // Lines after the removed one move up by one, so a kept position would name the wrong line:
    // with index 1 gone, the old index 2 sits at 1.
    row.editingIndex.reset();
    updateAmountReceivedIfFully();
}

// Call it after the lines have changed, as DocumentItemEntry::finish does, since the payable is
// read from them here.
EditorOutcome DocumentEditorCore::lineEntered() {
    row.clearItem();
    updateAmountReceivedIfFully();
    EditorOutcome outcome;
    outcome.done = true;
    return outcome;
}

}  // namespace qv
