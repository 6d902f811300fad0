/*
 * Holds an invoice while it is edited and turns it into a draft that saving or posting can work on
 * apart from the editor. Opening reads the stored data and applies it to the shared core, which
 * then carries parties, lines and payment, while the number stays here. Saving and posting both go
 * through one snapshot, which checks the input, copies what the job needs and marks the core busy.
 * The job's result must come back through finish, since the busy flag turns away further saves and
 * posts until then.
 */
#include "services/invoices/InvoiceEditor.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/OrderRepo.h"
#include "db/masters/ItemRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/stock/StockLedger.h"
#include "domain/AmountLimit.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/TransactionType.h"
#include "domain/documents/DocumentTax.h"
#include "services/documents/DocumentOpening.h"
#include "services/documents/DocumentPrefix.h"
#include "services/documents/EditorSteps.h"
#include "services/documents/FailureText.h"
#include "services/documents/OrderReference.h"
#include "services/invoices/InvoicePosting.h"
#include "services/invoices/InvoiceSaving.h"
#include "services/settings/ConfigService.h"
#include "services/settings/StorageService.h"

#include <utility>

namespace qv {

namespace {

constexpr const char* kInvoiceEditorCaller = "InvoiceEditor";

std::string invoiceTrimmed(const std::string& text) { return std::string(TextUtil::trim(text)); }

std::optional<std::string> invoiceTextOrNone(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

InvoiceEditor::InvoiceEditor(Company company, std::optional<Invoice> invoice, std::string docType, bool readOnly,
                             ScreenMode mode)
    : InvoiceEditor(std::move(company), std::move(invoice), std::move(docType), readOnly, mode,
                    ConfigService::instance()) {}

// The initialisers depend on the order in which the members are declared: the label is worked out
// from docType_ and the core is built from invoice_, so both must already hold their moved-in
// values. Reading the parameters there instead would find them moved from.
InvoiceEditor::InvoiceEditor(Company company, std::optional<Invoice> invoice, std::string docType, bool readOnly,
                             ScreenMode mode, const ConfigService& config)
    : invoice_(std::move(invoice)),
      docType_(std::move(docType)),
      docLabel_(resolveLabel(docType_)),
      core_(std::move(company), invoice_, readOnly, mode, config,
            {.roundOffByDefault = false, .entryDiscount = true, .storedFollowsPayable = true}) {}

std::string InvoiceEditor::resolveLabel(const std::string& docType) {
    return docType == TransactionType::purchase ? "Purchase" : "Invoice";
}

// False for a new invoice. The answer stays the same after a posting from this editor, because
// invoice_ is set in the constructor and not replaced afterwards.
bool InvoiceEditor::isPosted() const { return invoice_ && invoice_->status == "POSTED"; }

std::string InvoiceEditor::partyType() const {
    return docType_ == TransactionType::purchase ? "Supplier" : "Customer";
}

InvoiceEditor::Loaded InvoiceEditor::read(const Company& company, const std::optional<Invoice>& invoice) {
    Loaded loaded = DocumentOpening::read(company, invoice, kInvoiceEditorCaller);
    if (!invoice) return loaded;
    // Caught separately so that a failure here keeps the bank and party already read.
    try {
        loaded.lines = DocumentLines::getLineItems(invoice->docId, invoice->docType, company.companyId);
    } catch (const std::exception& e) {
        AppLogger::e("Line items load failed: ", kInvoiceEditorCaller, e);
    }
    return loaded;
}

// For a new invoice this takes over just the bank and ends the opening; the number and the core's
// other fields keep their initial values.
void InvoiceEditor::apply(const Loaded& loaded) {
    core_.primaryBank = loaded.primaryBank;
    if (invoice_) {
        const Invoice& inv = *invoice_;
        docNumber = inv.docNumber.value_or("");
        core_.received = inv.paymentPaise < 1 ? "0" : CommonUtil::paiseToRupees(inv.paymentPaise);
        // The tax side an opened invoice was made on is the one its stored IGST shows.
        core_.restore(inv, loaded.party, loaded.lines, inv.payableAmountPaise);
    }
    core_.opened();
}

void InvoiceEditor::load() { apply(read(core_.company(), invoice_)); }

ItemEntryFlow::StockRules InvoiceEditor::stockRules() const {
    return InvoicePosting::stockRules(docType_);
}

EditorOutcome InvoiceEditor::addOrUpdateItem(const ConfirmQuestion& confirm) {
    return ItemEntryFlow::run(core_, stockRules(), confirm, kInvoiceEditorCaller);
}

// Static, with the type and date passed in, so a worker can run it without touching the editor.
// The party type follows the same rule as partyType().
InvoiceEditor::OrderLookup InvoiceEditor::readOrder(const std::string& text, const Company& company,
                                                    const std::string& docType, std::int64_t docDate) {
    const std::string type = docType == TransactionType::purchase ? "Supplier" : "Customer";
    return OrderReference::read(text, company, type, docDate, kInvoiceEditorCaller);
}

void InvoiceEditor::applyOrderLookup(const OrderLookup& lookup) {
    // A lookup that was not applied must leave the payment fields alone too, so what the user
    // typed as received survives.
    if (!OrderReference::apply(core_, lookup)) return;
    // The order's advance reaches the invoice through the advance adjustment at posting, not as
    // an amount received with it, or it would count twice.
    core_.received.clear();
    core_.setFullyPaid(false);
}

Invoice InvoiceEditor::buildInvoice(std::int64_t receivedPaise, const std::string& fyId,
                                    const std::string& companyId) const {
    Invoice f;
    // Comes first because the lines below adjust what it stores, such as the party ids, and set
    // the invoice's own fields over it.
    core_.storeInto(f, invoice_);
    f.companyId = companyId;
    f.fyId = fyId;
    // An invoice row names its parties by an empty id rather than none while they are not picked.
    f.partyId = f.partyId.value_or("");
    f.shipPartyId = f.shipPartyId.value_or("");
    // A number of blanks alone becomes no number, and " 12 " becomes "12".
    f.docNumber = invoiceTextOrNone(invoiceTrimmed(docNumber));
    f.docType = docType_;
    f.paymentPaise = receivedPaise;
    f.notes = invoiceTrimmed(core_.notes);
    f.status = "DRAFT";
    return Invoice::create(f);
}

// Shared by saving and posting; the prefix only words an amount failure. The checks run in the
// order party, lines, amount, and the first that fails is the one reported.
std::variant<EditorOutcome, InvoiceDraft> InvoiceEditor::snapshot(const char* failurePrefix) {
    if (auto missing = core_.missingParty()) return EditorOutcome::refused(*missing);
    if (core_.lines.empty()) return EditorOutcome::refused("Invoice must contain at least one item");
    InvoiceDraft draft;
    try {
        // Text that cannot be converted and an amount the limit rejects both end as a refusal,
        // before anything in the editor has changed.
        draft.receivedPaise = AmountLimit::requirePaise(CommonUtil::rupeesToPaise(TextUtil::trim(core_.received)));
    } catch (const std::exception& e) {
        return EditorOutcome::refused(std::string(failurePrefix) + e.what());
    }
    const PartyBinding& parties = core_.parties();
    draft.companyId = core_.company().companyId;
    draft.docType = docType_;
    draft.record = buildInvoice(draft.receivedPaise, "", draft.companyId);
    // Drops the number from the draft alone, so the number field goes on showing the old one
    // unless the result brings a new one.
    if (core_.keptNumberLeftItsYear()) draft.record.docNumber.reset();
    draft.lines = core_.lines;
    draft.stored = invoice_;
    draft.prefix = DocumentPrefix::of(docType_, core_.config());
    draft.isCashBillParty = parties.bill().isCash;
    draft.billPartyId = parties.bill().partyId;
    draft.billPartyAccountId = parties.billPartyAccountId();
    draft.negativeStockAllowed = core_.config().getBool("item_allow_negative_stock");
    // A year that cannot be read does not stop the action: selectedFyId stays unset, and the
    // credit limit check then asks for the balance with an empty year.
    try {
        draft.selectedFyId = StorageService::getKey("selectedFyId");
    } catch (const std::exception& e) {
        AppLogger::w(std::string("No selected year: ") + e.what(), kInvoiceEditorCaller);
    }
    // Set last, after the refusals above, so that a refused attempt does not leave the editor busy
    // with no result to come.
    core_.saving = true;
    return draft;
}

std::variant<EditorOutcome, InvoiceDraft> InvoiceEditor::beginSave() {
    if (core_.saving) return EditorOutcome::silent();
    return snapshot("Failed: ");
}

std::variant<EditorOutcome, InvoiceDraft> InvoiceEditor::beginPost(const std::string& storedStatus) {
    if (core_.saving) return EditorOutcome::silent();
    // Judges by the status the caller passes, not by the invoice the editor was opened on, which
    // may be older.
    if (storedStatus == "POSTED") return EditorOutcome::refused(InvoicePosting::kAlreadyPosted);
    return snapshot("Invoice posting failed: ");
}

EditorOutcome InvoiceEditor::finish(const InvoiceActionResult& result) {
    // Taken whatever the outcome, so a number issued before a later step failed is kept and goes
    // into the next attempt's draft.
    if (result.issuedNumber) docNumber = *result.issuedNumber;
    return core_.saveEnded(result);
}

EditorOutcome InvoiceEditor::saveInvoice(const ConfirmQuestion& confirm) {
    return EditorSteps::runHere(
        beginSave(), [&](const InvoiceDraft& draft) { return InvoiceSaving::run(draft, confirm); },
        [this](const InvoiceActionResult& result) { return finish(result); });
}

EditorOutcome InvoiceEditor::markAsPosted(const std::string& storedStatus, const ConfirmQuestion& confirm) {
    return EditorSteps::runHere(
        beginPost(storedStatus), [&](const InvoiceDraft& draft) { return InvoicePosting::run(draft, confirm); },
        [this](const InvoiceActionResult& result) { return finish(result); });
}

}  // namespace qv
