/*
 * Holds the state of the editor for sales invoices and purchases: the entry row, the lines, the
 * parties and the amount received. Longer actions are split into steps: a begin step checks the
 * fields and copies what is needed, a static read or a run works on that copy alone, and a last
 * step puts the result back into the editor. Payable amounts are computed from the lines, tax side
 * and round-off whenever asked for. Whatever changes one of those must therefore call
 * updateAmountReceivedIfFully afterwards, or a fully paid document keeps an old amount.
 */
#include "services/invoices/AddInvoicePanelState.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/OrderRepo.h"
#include "db/masters/ItemRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/stock/StockLedger.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/Validation.h"
#include "domain/documents/DocumentTax.h"
#include "services/documents/DocumentDates.h"
#include "services/documents/DocumentOpening.h"
#include "services/documents/DocumentPrefix.h"
#include "services/documents/EditorSteps.h"
#include "services/documents/PartyChange.h"
#include "services/invoices/InvoicePosting.h"
#include "services/invoices/InvoiceSaving.h"
#include "services/settings/ConfigService.h"
#include "services/settings/StorageService.h"

#include <utility>

namespace qv {

namespace {

constexpr const char* kAddInvoiceCaller = "AddInvoicePanelState";

std::string invoiceTrimmed(const std::string& text) { return std::string(TextUtil::trim(text)); }

// A line entry that failed on the way (a price that is no amount, a read that threw).
EditorOutcome invoiceItemEntryFailed(const std::exception& e) {
    AppLogger::e("Add/Update item failed: ", kAddInvoiceCaller, e);
    return EditorOutcome::refused(std::string("Failed Due to : ") + e.what());
}

// Lets a blank document number be stored as no number instead of as an empty text.
std::optional<std::string> invoiceTextOrNone(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

AddInvoicePanelState::AddInvoicePanelState(Company company, std::optional<Invoice> invoice,
                                           std::string docType, bool readOnly, ScreenMode mode)
    : AddInvoicePanelState(std::move(company), std::move(invoice), std::move(docType), readOnly, mode,
                           ConfigService::instance()) {}

// docLabel_ and parties_ are initialised from the members docType_ and company_, as the parameters
// have been moved from, so those two must stay declared earlier in the class. newDocId_ is drawn
// once here, so repeated saves of a new document carry the same id.
AddInvoicePanelState::AddInvoicePanelState(Company company, std::optional<Invoice> invoice,
                                           std::string docType, bool readOnly, ScreenMode mode,
                                           const ConfigService& config)
    : company_(std::move(company)),
      invoice_(std::move(invoice)),
      docType_(std::move(docType)),
      readOnly_(readOnly),
      mode_(mode),
      config_(config),
      docLabel_(resolveLabel(docType_)),
      parties_(company_),
      newDocId_(Uuid::v4()) {
    docDate = Clock::now();
    // The due date is derived from docDate, so docDate has to be set first.
    dueDate = DocumentDates::dueDate(docDate, config_);
    // An opened invoice with two different party ids was shipped elsewhere, so the editor starts
    // with separate shipping.
    if (invoice_ && invoice_->partyId != invoice_->shipPartyId) parties_.setShipToDifferentParty(true);
}

std::string AddInvoicePanelState::resolveLabel(const std::string& docType) {
    return docType == "PURCHASE" ? "Purchase" : "Invoice";
}

bool AddInvoicePanelState::isPosted() const { return invoice_ && invoice_->status == "POSTED"; }

// Judged by the format of the GSTIN alone; a company without one is tested with an empty text.
bool AddInvoicePanelState::isRegisteredCompany() const {
    return Validation::isValidGSTFormat(company_.gstin.value_or(""));
}

// Every type other than "PURCHASE" deals with a customer. readOrder is static and repeats this
// choice, so change both together.
std::string AddInvoicePanelState::partyType() const {
    return docType_ == "PURCHASE" ? "Supplier" : "Customer";
}

// Touches no member, which lets it run apart from the editor; apply then takes the result over.
// The bank is read for a new document too.
AddInvoicePanelState::Loaded AddInvoicePanelState::read(const Company& company,
                                                        const std::optional<Invoice>& invoice) {
    Loaded loaded;
    loaded.primaryBank = DocumentOpening::primaryBank(company, kAddInvoiceCaller);
    if (!invoice) return loaded;
    loaded.party = DocumentOpening::billParty(invoice->partyId, company, kAddInvoiceCaller);
    try {
        loaded.lines = DocumentLines::getLineItems(invoice->docId, invoice->docType, company.companyId);
    } catch (const std::exception& e) {
        // Failing to read the lines does not stop the invoice from opening. It is logged, and the
        // editor shows the invoice without lines.
        AppLogger::e("⚠ Line items load failed: ", kAddInvoiceCaller, e);
    }
    return loaded;
}

// For a new document only the bank is taken over, and the defaults set by the constructor stay.
// For an opened one, parties, round-off and lines must all be in place before the amount received
// is updated at the end, because the payable depends on them.
void AddInvoicePanelState::apply(const Loaded& loaded) {
    primaryBank = loaded.primaryBank;
    if (invoice_) {
        const Invoice& inv = *invoice_;
        docNumber = inv.docNumber.value_or("");
        refNo = inv.referenceNo.value_or("");
        docDate = inv.docDate;
        dueDate = inv.dueDate;
        notes = inv.notes.value_or("");
        received = inv.paymentPaise < 1 ? "0" : CommonUtil::paiseToRupees(inv.paymentPaise);
        // An invoice stored without a payment mode keeps the editor's default.
        paymentMode = inv.paymentMode.value_or(paymentMode);
        // The tax side an opened invoice was made on is the one its stored IGST shows.
        parties_.restoreFrom(inv, loaded.party);
        // A payable of 118000 with a payment of 118000 reopens as fully paid. The first test keeps
        // a payable of zero from counting as paid, which the second alone would allow.
        fullyPaid_ = inv.payableAmountPaise >= 1 && inv.paymentPaise >= inv.payableAmountPaise;
        // A stored round-off reopens switched on, so saving again keeps the payable it had.
        roundOffEnabled_ = inv.roundOffPaise != 0;
        lines = loaded.lines;
    }
    updateAmountReceivedIfFully();
    loading = false;
}

void AddInvoicePanelState::load() { apply(read(company_, invoice_)); }

DocumentTotals AddInvoicePanelState::totals() const {
    return DocumentTax::totals(lines, parties_.isInterState(), roundOffEnabled_);
}

void AddInvoicePanelState::setRoundOffEnabled(bool enabled) {
    roundOffEnabled_ = enabled;
    updateAmountReceivedIfFully();
}

// Switching this off leaves the last amount in the field for the user to change; only switching it
// on overwrites it.
void AddInvoicePanelState::setFullyPaid(bool fullyPaid) {
    fullyPaid_ = fullyPaid;
    updateAmountReceivedIfFully();
}

// Does nothing unless the document is fully paid, so an amount typed by the user survives changes
// to the lines.
void AddInvoicePanelState::updateAmountReceivedIfFully() {
    if (fullyPaid_) received = CommonUtil::paiseToRupees(payableAmountPaise());
}

bool AddInvoicePanelState::cessApplicable() const { return config_.getBool("tax_cess_isApplicable"); }

// The binding is handed to PartyChange::retaxing with the lines, since another party can mean
// another tax side. The payable is taken only after that.
void AddInvoicePanelState::bindBillParty(const Party& party) {
    PartyChange::retaxing(parties_, lines, [&] { parties_.bindBilling(party); });
    // A cash party always means paid in full. Changing back to another party does not clear the
    // flag.
    if (parties_.bill().isCash) fullyPaid_ = true;
    updateAmountReceivedIfFully();
}

void AddInvoicePanelState::bindShipParty(const Party& party) {
    PartyChange::retaxing(parties_, lines, [&] { parties_.bindShipping(party); });
    updateAmountReceivedIfFully();
}

// Edits to a single field skip the retaxing and the update of the amount received, unlike picking
// a party.
void AddInvoicePanelState::setBillingField(PartyBinding::Field field, const std::string& text) {
    parties_.setBillingField(field, text);
}

void AddInvoicePanelState::setShippingField(PartyBinding::Field field, const std::string& text) {
    parties_.setShippingField(field, text);
}

void AddInvoicePanelState::setShipToDifferentParty(bool different) {
    PartyChange::retaxing(parties_, lines, [&] { parties_.setShipToDifferentParty(different); });
    updateAmountReceivedIfFully();
}

void AddInvoicePanelState::pickItem(const Item& item) {
    row.takeItem(item);
    // The stored discount is in paise while the row holds rupees as text, so 1050 is shown as
    // 10.50. beginItemEntry converts it back.
    row.discount = CommonUtil::paiseToRupees(item.discountValue);
}

// Checks the row and copies it into a request that the next two steps work from, so they do not
// read the row's typed text again. It changes neither the lines nor the stock.
std::variant<EditorOutcome, AddInvoicePanelState::ItemEntryRequest> AddInvoicePanelState::beginItemEntry() {
    // The field messages stand next to their fields; nothing else is said.
    if (!row.validateFields()) return EditorOutcome::silent();
    if (!row.selectedItemId || row.selectedItemId->empty()) return EditorOutcome::refused(kSelectItem);
    if (company_.companyId.empty()) return EditorOutcome::refused(kCompanyNotLoaded);
    const auto quantity = Decimal::parse(TextUtil::trim(row.qty));
    // Text that is no number, zero and negative quantities are all refused with the same message.
    if (!quantity || quantity->sign() <= 0) return EditorOutcome::refused(kInvalidQuantity);
    const std::string unit = invoiceTrimmed(row.unit);
    if (unit.empty()) return EditorOutcome::refused(kSelectUnit);
    ItemEntryRequest request{*row.selectedItemId, company_.companyId, {}};
    request.entry.quantity = *quantity;
    request.entry.unit = unit;
    // Carries the id of the line being edited, if any, so that the entry can be told apart from a
    // new line.
    request.entry.editingLineId = row.editingLineId;
    try {
        // rupeesToPaise throws on text that is no amount, and the catch turns that into a refusal.
        request.entry.discountValue = CommonUtil::rupeesToPaise(TextUtil::trim(row.discount));
        request.entry.ratePaise = CommonUtil::rupeesToPaise(TextUtil::trim(row.rate));
    } catch (const std::exception& e) {
        return invoiceItemEntryFailed(e);
    }
    return request;
}

AddInvoicePanelState::ItemFacts AddInvoicePanelState::readItemFacts(const ItemEntryRequest& request) {
    ItemFacts facts;
    facts.item = ItemRepo::getItemById(request.itemId, request.companyId);
    // Stock is read only for an item that was found. Without an item, finishItemEntry ends
    // silently and ignores the stock.
    if (facts.item) facts.availableStock = StockLedger::getAvailableStock(request.itemId, request.companyId);
    return facts;
}

EditorOutcome AddInvoicePanelState::finishItemEntry(const ItemEntryRequest& request, const ItemFacts& facts,
                                                    const ConfirmQuestion& confirm) {
    try {
        if (!facts.item) return EditorOutcome::silent();
        const Item& item = *facts.item;
        // The comparison uses the quantity the document will hold after this entry, not just the
        // quantity typed, so several entries of one item cannot pass one by one. With 10
        // available, an entry that brings the document to 12 is refused on a sale.
        const Decimal onDocument = LineEntry::quantityAfterEntry(lines, item, request.entry);
        if (docType_ == "SALE" && !config_.getBool("item_allow_negative_stock") &&
            onDocument > facts.availableStock) {
            return EditorOutcome::refused(kInsufficientStock);
        }
        // With 10 available, 7 on the document and a minimum of 5, 3 would remain and the user is
        // asked; with exactly 5 left there is no question. This also applies where negative stock
        // is allowed.
        if (docType_ != "PURCHASE" && item.minStock > facts.availableStock - onDocument) {
            const std::string message = "Only " + facts.availableStock.toString() +
                                        " available; this will reduce below min threshold of " +
                                        item.minStock.toString() + " after sale";
            // A caller that passes no question function is treated as having answered no.
            if (!confirm || !confirm(kMinStockTitle, message)) return EditorOutcome::silent();
        }
        LineEntry::apply(lines, item, request.entry, request.companyId, parties_.isInterState(),
                         cessApplicable());
        // The row is cleared only after the entry has been applied, so a refusal or an exception
        // leaves the typed values for correction.
        row.clearItem();
        updateAmountReceivedIfFully();
        EditorOutcome outcome;
        outcome.done = true;
        return outcome;
    } catch (const std::exception& e) {
        return invoiceItemEntryFailed(e);
    }
}

// Runs the three steps one after another on the calling thread. The try is needed for
// readItemFacts, whose database reads can throw; finishItemEntry catches its own exceptions.
EditorOutcome AddInvoicePanelState::addOrUpdateItem(const ConfirmQuestion& confirm) {
    auto begun = beginItemEntry();
    if (auto* refusal = std::get_if<EditorOutcome>(&begun)) return *refusal;
    const auto& request = std::get<ItemEntryRequest>(begun);
    try {
        return finishItemEntry(request, readItemFacts(request), confirm);
    } catch (const std::exception& e) {
        return invoiceItemEntryFailed(e);
    }
}

// Copies the line into the row and leaves it in the document. It changes only when finishItemEntry
// applies the entry with this line's id.
void AddInvoicePanelState::editItem(std::size_t index) {
    if (index >= lines.size()) return;
    const LineItem& line = lines[index];
    row.takeLine(line);
    row.discount = CommonUtil::paiseToRupees(line.discountValue);
    row.editingLineId = line.lineItemId;
}

void AddInvoicePanelState::removeItem(std::size_t index) {
    if (index >= lines.size()) return;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    // The row may be editing the line just removed, and would otherwise keep the id of a line that
    // is gone.
    row.clearItem();
    updateAmountReceivedIfFully();
}

AddInvoicePanelState::OrderLookup AddInvoicePanelState::readOrder(const std::string& text,
                                                                  const Company& company,
                                                                  const std::string& docType) {
    OrderLookup lookup;
    // The trimmed text goes back with the answer, so applyOrderLookup can compare it with what the
    // field holds by then.
    lookup.text = invoiceTrimmed(text);
    if (lookup.text.empty()) return lookup;
    try {
        auto order = OrderRepo::getOrderByNumber(lookup.text, company.companyId);
        if (!order) return lookup;
        const std::string type = docType == "PURCHASE" ? "Supplier" : "Customer";
        lookup.party = PartyRepo::getCustomerById(order->partyId.value_or(""), type, company.companyId);
        lookup.lines = DocumentLines::getLineItems(order->orderEntryId, order->orderType, company.companyId);
        // Set last, so a lookup with an order has its party and lines read as well. After an
        // exception only the text is returned, and applying that changes nothing.
        lookup.order = std::move(order);
    } catch (const std::exception& e) {
        AppLogger::i(std::string("Ref lookup failed: ") + e.what(), kAddInvoiceCaller);
        return OrderLookup{lookup.text, std::nullopt, std::nullopt, {}};
    }
    return lookup;
}

void AddInvoicePanelState::applyOrderLookup(const OrderLookup& lookup) {
    // An answer to a text the field no longer holds is stale; a number of no order changes nothing.
    if (lookup.text.empty() || invoiceTrimmed(refNo) != lookup.text || !lookup.order) return;
    const Order& order = *lookup.order;
    // The parties come from the order, but the place of supply, tax side and separate shipping
    // switch stay as the editor has them.
    parties_.restore(DocumentParty::billingOf(order), DocumentParty::shippingOf(order), parties_.placeOfSupply(),
                     parties_.isInterState(), parties_.shipToDifferentParty(), lookup.party);
    // The order's advance reaches the invoice through the advance adjustment at posting, not as
    // an amount received with it, or it would count twice.
    received.clear();
    // Cleared before the update at the end, which would otherwise write the full payable into the
    // field just emptied.
    fullyPaid_ = false;
    lines.clear();
    // The order's lines replace those already entered. Each is retaxed for the editor's tax side,
    // since the order may have been made on the other one.
    for (const LineItem& line : lookup.lines) lines.push_back(DocumentTax::retaxLine(line, parties_.isInterState()));
    updateAmountReceivedIfFully();
}

// Collects the editor's fields into a record without changing the editor. The amount received is
// passed in because snapshot has already parsed it and reported any error.
Invoice AddInvoicePanelState::buildInvoice(std::int64_t receivedPaise, const std::string& fyId,
                                           const std::string& companyId) const {
    const DocumentTotals t = totals();
    Invoice f;
    // An opened invoice keeps its id and, below, its creation time, so saving it again refers to
    // the same document.
    f.docId = invoice_ ? invoice_->docId : newDocId_;
    f.companyId = companyId;
    f.fyId = fyId;
    parties_.bill().trimmed().storeAsBilling(f);
    parties_.ship().trimmed().storeAsShipping(f);
    // An invoice row names its parties by an empty id rather than none while they are not picked.
    f.partyId = f.partyId.value_or("");
    f.shipPartyId = f.shipPartyId.value_or("");
    f.docNumber = invoiceTextOrNone(invoiceTrimmed(docNumber));
    f.docType = docType_;
    f.referenceNo = invoiceTrimmed(refNo);
    f.docDate = docDate;
    f.dueDate = dueDate;
    f.subtotalPaise = t.subtotalPaise;
    f.discountPaise = t.totalDiscountPaise;
    f.taxableAmountPaise = t.taxableAmountPaise;
    f.cgstPaise = t.cgstPaise;
    f.sgstPaise = t.sgstPaise;
    f.igstPaise = t.igstPaise;
    f.cessPaise = t.cessAmountPaise;
    f.roundOffPaise = t.roundOffPaise;
    f.grandTotalPaise = t.grandTotalPaise;
    f.payableAmountPaise = t.payableAmountPaise;
    f.paymentPaise = receivedPaise;
    f.notes = invoiceTrimmed(notes);
    // The record is a draft even when it is built for posting; beginPost uses this same path.
    f.status = "DRAFT";
    f.paymentMode = paymentMode;
    f.placeOfSupply = parties_.placeOfSupply();
    f.createdAt = invoice_ ? invoice_->createdAt : Clock::now();
    f.deviceId = DeviceContext::deviceId();
    return Invoice::create(f);
}

// Checks the editor and copies all that saving or posting needs into a draft, so that the work
// does not depend on later edits. The prefix opens the message when the amount received cannot be
// read.
std::variant<EditorOutcome, InvoiceDraft> AddInvoicePanelState::snapshot(const char* failurePrefix) {
    if (!parties_.bill().partyId) return EditorOutcome::refused("Please select billing party");
    if (parties_.shipToDifferentParty() && !parties_.ship().partyId) {
        return EditorOutcome::refused("Please select shipping party");
    }
    if (lines.empty()) return EditorOutcome::refused("Invoice must contain at least one item");
    InvoiceDraft draft;
    try {
        draft.receivedPaise = CommonUtil::rupeesToPaise(TextUtil::trim(received));
    } catch (const std::exception& e) {
        return EditorOutcome::refused(std::string(failurePrefix) + e.what());
    }
    draft.companyId = company_.companyId;
    draft.docType = docType_;
    // The financial year is left blank in the record. The year the user selected travels
    // separately in selectedFyId.
    draft.record = buildInvoice(draft.receivedPaise, "", draft.companyId);
    draft.lines = lines;
    draft.stored = invoice_;
    draft.prefix = DocumentPrefix::of(docType_, config_);
    draft.isCashBillParty = parties_.bill().isCash;
    draft.billPartyId = parties_.bill().partyId;
    draft.billPartyAccountId = parties_.billPartyAccountId();
    // Without a readable year the draft still goes on, with selectedFyId left unset and a warning
    // in the log.
    try {
        draft.selectedFyId = StorageService::getKey("selectedFyId");
    } catch (const std::exception& e) {
        AppLogger::w(std::string("No selected year: ") + e.what(), kAddInvoiceCaller);
    }
    // Set only when the draft is complete. A refusal or an exception above leaves the editor free
    // to try again; from here on, finish has to release it.
    saving = true;
    return draft;
}

std::variant<EditorOutcome, InvoiceDraft> AddInvoicePanelState::beginSave() {
    // A second click while a save or post is under way is ignored without a message. beginPost
    // does the same.
    if (saving) return EditorOutcome::silent();
    return snapshot("Failed : Exception: ");
}

std::variant<EditorOutcome, InvoiceDraft> AddInvoicePanelState::beginPost(const std::string& storedStatus) {
    if (saving) return EditorOutcome::silent();
    // The caller supplies the stored status, so a document posted since the editor opened can be
    // refused although invoice_ still says otherwise.
    if (storedStatus == "POSTED") return EditorOutcome::refused("Invoice already POSTED");
    return snapshot("Invoice posting failed: ");
}

// Must be called for every draft that was begun, also when the work failed, or saving stays true
// and blocks further saves. A number that was issued is shown whatever the outcome says.
EditorOutcome AddInvoicePanelState::finish(const InvoiceActionResult& result) {
    if (result.issuedNumber) docNumber = *result.issuedNumber;
    saving = false;
    return result.outcome;
}

EditorOutcome AddInvoicePanelState::saveInvoice(const ConfirmQuestion& confirm) {
    return EditorSteps::runHere(
        beginSave(), [&](const InvoiceDraft& draft) { return InvoiceSaving::run(draft, confirm); },
        [this](const InvoiceActionResult& result) { return finish(result); });
}

// Takes the same three steps as saveInvoice, with the posted check in front and InvoicePosting
// doing the work on the draft.
EditorOutcome AddInvoicePanelState::markAsPosted(const std::string& storedStatus, const ConfirmQuestion& confirm) {
    return EditorSteps::runHere(
        beginPost(storedStatus), [&](const InvoiceDraft& draft) { return InvoicePosting::run(draft, confirm); },
        [this](const InvoiceActionResult& result) { return finish(result); });
}

}  // namespace qv
