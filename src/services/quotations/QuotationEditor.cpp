/*
 * Takes a quotation or proforma invoice from opening to saving on top of the shared `core_`.
 * read() fetches what the database holds and apply() puts it into `core_`, over the constructor's
 * defaults. beginSave() checks the editor and copies it into a QuotationDraft,
 * QuotationSaving::run works from that copy alone, and finish() brings the result back.
 * `document_` separates the two cases throughout: when it is set, the save reuses its id and
 * creation time, otherwise the document is new.
 */
#include "services/quotations/QuotationEditor.h"

#include "base/AppLogger.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/documents/DocumentLines.h"
#include "domain/TextUtil.h"
#include "services/documents/DocumentPrefix.h"
#include "services/documents/EditorSteps.h"
#include "services/quotations/QuotationSaving.h"
#include "services/settings/ConfigService.h"

#include <utility>

namespace qv {

namespace {

constexpr const char* kQuotationEditorCaller = "QuotationEditor";
// 30 days are 2,592,000,000 ms, more than a 32-bit int holds, so the leading LL keeps the whole
// product in 64 bits.
constexpr std::int64_t kValidityMs = 30LL * 24 * 60 * 60 * 1000;

std::string quotationTrimmed(const std::string& text) { return std::string(TextUtil::trim(text)); }

}  // namespace

QuotationEditor::QuotationEditor(Company company, std::optional<QuoProforma> document, std::string docType,
                                 bool readOnly, ScreenMode mode)
    : QuotationEditor(std::move(company), std::move(document), std::move(docType), readOnly, mode,
                      ConfigService::instance()) {}

// Members are initialised in the order the class declares them, so `docLabel_` and `core_` are
// built from `docType_` and `document_`, which are already filled; the parameters of those names
// have been moved from by then. Declaring `core_` before `document_` would hand it an unset
// document.
QuotationEditor::QuotationEditor(Company company, std::optional<QuoProforma> document, std::string docType,
                                 bool readOnly, ScreenMode mode, const ConfigService& config)
    : document_(std::move(document)),
      docType_(std::move(docType)),
      docLabel_(resolveLabel(docType_)),
      core_(std::move(company), document_, readOnly, mode, config,
            {.roundOffByDefault = false, .entryDiscount = true, .storedFollowsPayable = false}) {
    // A quotation holds for thirty days unless told otherwise.
    core_.dueDate = core_.docDate + kValidityMs;
}

std::string QuotationEditor::resolveLabel(const std::string& docType) {
    return docType == kQuotation ? "Quotation" : "Proforma Invoice";
}

QuotationEditor::Loaded QuotationEditor::read(const Company& company, const std::optional<QuoProforma>& document) {
    Loaded loaded = DocumentOpening::read(company, document, kQuotationEditorCaller);
    if (!document) return loaded;
    // A failure here is logged and goes no further, so the bank and party read above still reach
    // apply().
    try {
        loaded.lines = DocumentLines::getLineItems(document->quoProformaId, document->docType, company.companyId);
    } catch (const std::exception& e) {
        AppLogger::e("Line items load failed: ", kQuotationEditorCaller, e);
    }
    return loaded;
}

// For a new document only the bank is taken over, and the dates set by the constructor stay. A
// stored document replaces them, its valid-till date taking the place of the thirty-day default.
void QuotationEditor::apply(const Loaded& loaded) {
    core_.primaryBank = loaded.primaryBank;
    if (document_) {
        const QuoProforma& doc = *document_;
        docNumber = doc.docNumber.value_or("DRAFT");
        core_.refNo = doc.referenceNo.value_or("");
        core_.docDate = doc.docDate;
        core_.dueDate = doc.validTillDate;
        core_.notes = doc.notes.value_or("");
        // Its place of supply and tax side as stored; round-off on when it stored one, so saving
        // again keeps the total it had.
        core_.restoreParties(doc, loaded.party);
        core_.setRoundOffEnabled(doc.roundOffPaise != 0);
        core_.lines = loaded.lines;
    }
    core_.opened();
}

void QuotationEditor::load() { apply(read(core_.company(), document_)); }

EditorOutcome QuotationEditor::addOrUpdateItem() {
    return ItemEntryFlow::run(core_, {}, {}, kQuotationEditorCaller);
}

OrderReference::Lookup QuotationEditor::readOrder(const std::string& text, const Company& company,
                                                  std::int64_t docDate) {
    OrderReference::Lookup lookup = OrderReference::read(text, company, "Customer", docDate, kQuotationEditorCaller);
    // An order without a matching customer is reduced to its text, so applyOrderLookup() receives
    // no order to copy from. A lookup that found no order passes through unchanged.
    if (lookup.order && !lookup.party) {
        AppLogger::i("Ref lookup failed: the order's party is no customer", kQuotationEditorCaller);
        return OrderReference::Lookup{lookup.text, std::nullopt, std::nullopt, {}};
    }
    return lookup;
}

// Changes nothing in the editor: it gathers the fields into a fresh record, which beginSave() puts
// into the draft. A stored document must keep its id, because the save finds the row to update and
// the lines to replace by it.
QuoProforma QuotationEditor::buildDocument() const {
    QuoProforma d;
    d.quoProformaId = document_ ? document_->quoProformaId : core_.newDocId();
    d.companyId = core_.company().companyId;
    const PartyBinding& parties = core_.parties();
    parties.bill().trimmed().storeAsBilling(d);
    parties.ship().trimmed().storeAsShipping(d);
    const std::string number = quotationTrimmed(docNumber);
    // A number of blanks only counts as no number, not as an empty one.
    d.docNumber = number.empty() ? std::nullopt : std::optional<std::string>(number);
    d.docType = docType_;
    d.docDate = core_.docDate;
    d.validTillDate = core_.dueDate;
    // Computed once, so that the amounts, round-off, grand total and payable amount in the record
    // belong to the same calculation.
    const DocumentTotals t = core_.totals();
    DocumentEditorCore::storeAmountsInto(d, t);
    d.roundOffPaise = t.roundOffPaise;
    d.grandTotalPaise = t.grandTotalPaise;
    d.payableAmountPaise = t.payableAmountPaise;
    d.referenceNo = quotationTrimmed(core_.refNo);
    d.notes = quotationTrimmed(core_.notes);
    d.status = "DRAFT";
    d.placeOfSupply = parties.placeOfSupply();
    // The creation time survives later saves, while the device id is that of the machine saving
    // now.
    d.createdAt = document_ ? document_->createdAt : Clock::now();
    d.deviceId = DeviceContext::deviceId();
    return QuoProforma::create(d);
}

// Returns either an outcome, when there is nothing to save, or a draft for QuotationSaving::run,
// whose result must then go to finish(). A second call during a save, or one on a read-only
// editor, ends silently; a missing party is reported before missing lines.
std::variant<EditorOutcome, QuotationDraft> QuotationEditor::beginSave() {
    if (core_.saving || core_.readOnly()) return EditorOutcome::silent();
    if (auto missing = core_.missingParty()) return EditorOutcome::refused(*missing);
    if (core_.lines.empty()) return EditorOutcome::refused(kNoLines);
    QuotationDraft draft;
    draft.record = buildDocument();
    draft.lines = core_.lines;
    // Decides how the save writes: with a stored document the row is updated and its lines
    // replaced, without one a new row is inserted.
    draft.stored = document_;
    draft.docLabel = docLabel_;
    draft.prefix = DocumentPrefix::of(docType_, core_.config());
    // Set last, so an exception while the draft is being built does not leave the editor marked as
    // saving.
    core_.saving = true;
    return draft;
}

EditorOutcome QuotationEditor::finish(const SaveResult& result) {
    // Only the save of a new document issues a number; after saving a stored one the text stays as
    // it was.
    if (result.issuedNumber) docNumber = *result.issuedNumber;
    return core_.saveEnded(result);
}

// The saving step captures nothing and sees only the draft; just the finishing step touches this
// editor.
EditorOutcome QuotationEditor::saveDocument() {
    return EditorSteps::runHere(beginSave(), [](const QuotationDraft& draft) { return QuotationSaving::run(draft); },
                                [this](const SaveResult& result) { return finish(result); });
}

}  // namespace qv
