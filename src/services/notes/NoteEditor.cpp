/*
 * Runs the editing of a credit or debit note from opening to posting. Opening and invoice lookups
 * are split in two: static reads gather database rows into plain structs, and the apply steps copy
 * them into the editor and its shared core, so the reads touch no editor state. The reference
 * invoice found this way fills the parties, amount and lines, and its own lines are kept aside as
 * the limit for return lines entered later. Saving and posting first check for a refusal, then
 * copy the editor into a NoteDraft and raise the core's saving flag, which finish lowers once the
 * job has ended.
 */
#include "services/notes/NoteEditor.h"

#include "base/AppLogger.h"
#include "base/Clock.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceNumberYears.h"
#include "db/documents/InvoiceRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/reports/ReportRepo.h"
#include "domain/AmountLimit.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/TransactionType.h"
#include "domain/documents/LineEntry.h"
#include "domain/documents/ReturnLine.h"
#include "services/documents/DocumentOpening.h"
#include "services/documents/DocumentPrefix.h"
#include "services/documents/EditorSteps.h"
#include "services/notes/NotePosting.h"
#include "services/notes/NoteSaving.h"
#include "services/settings/ConfigService.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

constexpr const char* kNoteEditorCaller = "NoteEditor";

std::string noteTrimmed(const std::string& text) { return std::string(TextUtil::trim(text)); }

// The amount field read as a number; text that is not one counts as 0.
Decimal noteAmountOf(const std::string& text) {
    return Decimal::parse(TextUtil::trim(text)).value_or(Decimal());
}

}  // namespace

// Uses the application-wide configuration; the other constructor takes one from the caller and
// does the actual set-up.
NoteEditor::NoteEditor(Company company, std::optional<CreditDebitNote> note, std::string docType, bool readOnly,
                       ScreenMode mode, std::optional<std::string> refInvoiceId)
    : NoteEditor(std::move(company), std::move(note), std::move(docType), readOnly, mode, std::move(refInvoiceId),
                 ConfigService::instance()) {}

// A note rounds off unless it was stored without, and only a new note's amount follows its total
// while fully returned.
NoteEditor::NoteEditor(Company company, std::optional<CreditDebitNote> note, std::string docType, bool readOnly,
                       ScreenMode mode, std::optional<std::string> refInvoiceId, const ConfigService& config)
    : note_(std::move(note)),
      docType_(std::move(docType)),
      refInvoiceId_(refInvoiceId.value_or("")),
      docLabel_(resolveLabel(docType_)),
      core_(std::move(company), note_, readOnly, mode, config,
            {.roundOffByDefault = true, .entryDiscount = false, .storedFollowsPayable = false}) {}

// The constructor calls this with docType_, not with its parameter, which has been moved from by
// then. That works because docType_ is declared before docLabel_ and so is initialised first.
std::string NoteEditor::resolveLabel(const std::string& docType) {
    return docType == TransactionType::debitNote ? "Debit Note" : "Credit Note";
}

// Answers from the note the editor was opened with. Posting through this editor does not change
// note_, so the answer stays the same until a new editor is opened on the stored note.
bool NoteEditor::isPosted() const { return note_ && note_->status == "POSTED"; }

// Static and free of editor state, so it can run on a worker; apply puts the result into the
// editor. A new note gets only what DocumentOpening reads.
NoteEditor::Loaded NoteEditor::read(const Company& company, const std::optional<CreditDebitNote>& note) {
    Loaded loaded{DocumentOpening::read(company, note, kNoteEditorCaller), {}};
    if (!note) return loaded;
    try {
        if (note->referenceNo && !note->referenceNo->empty()) {
            // A note names an invoice of an earlier year by its id, one of its own year by number.
            loaded.reference = readInvoiceById(*note->referenceNo, company);
            // The id is tried first; only when it yields no posted invoice is the same text read
            // as a number, in the financial year that holds the note's date.
            if (!loaded.reference.invoice) loaded.reference = readInvoiceInYear(*note->referenceNo, company, note->docDate);
        }
        // An adjustment has no lines. One first saved as a return still holds the return's lines
        // (its row names their save), which it must neither show nor tax.
        if (note->isReturn == 1) {
            loaded.lines = DocumentLines::getLineItems(note->docId, note->docType, company.companyId);
        }
    } catch (const std::exception& e) {
        // A failure here still lets the note open with its bank and party, but without lines, so
        // that a partly read set is not shown.
        AppLogger::e("Load existing error: ", kNoteEditorCaller, e);
        loaded.lines.clear();
    }
    return loaded;
}

// The second half of opening. Both branches end in the core's opened(), after all fields are set.
void NoteEditor::apply(const Loaded& loaded) {
    core_.primaryBank = loaded.primaryBank;
    if (!note_) {
        docNumberLabel = "DRAFT";
        AppLogger::i("New DRAFT Doc number: DRAFT", kNoteEditorCaller);
    } else {
        const CreditDebitNote& n = *note_;
        // A stored note without a number is a draft and shows "DRAFT", both in the field and in
        // the label that snapshot later passes on.
        docNumber = n.docNumber.value_or("DRAFT");
        docNumberLabel = docNumber;
        // An adjustment's amount is its total: once posted it has paid nothing, and reading the
        // payment would show, print and save it again as zero.
        core_.received = CommonUtil::paiseToRupees(n.isReturn == 1 ? n.paymentPaise : n.payableAmountPaise);
        // An empty stored reason keeps the default the field was initialised with.
        returnReason = n.returnReason.empty() ? returnReason : n.returnReason;
        isReturn_ = n.isReturn == 1;
        // A note stored without a round-off reopens without.
        core_.restore(n, loaded.party, loaded.lines, n.grandTotalPaise);
        if (loaded.reference.invoice) {
            core_.refNo = loaded.reference.text;
            refInvoice_ = loaded.reference.invoice;
            refInvoiceLines_ = loaded.reference.lines;
            // The invoice's lines and cancelled flag are kept for a stored note too:
            // addOrUpdateItem checks quantities against these lines, and firstRefusal stops a save
            // when the flag is 1.
            refInvoiceCancelled_ = refInvoice_->isCancelled;
        }
    }
    core_.opened();
}

void NoteEditor::load() {
    apply(read(core_.company(), note_));
    // Comes after apply, which sets up the empty new note that the invoice then fills. A stored
    // note ignores the starting id, because its own reference has been read already.
    if (!refInvoiceId_.empty() && !note_) applyInvoiceById(readInvoiceById(refInvoiceId_, core_.company()));
}

// Both modes share the reference, party and amount fields, so everything is emptied on a switch.
// Otherwise a returned amount could be saved as an adjustment, or an old refError could block a
// return that has no reference.
void NoteEditor::setReturnMode(bool isReturn) {
    isReturn_ = isReturn;
    refError.clear();
    yearChoices_.clear();
    forgetRefInvoice();
    core_.refNo.clear();
    core_.received.clear();
    core_.row.clearItem();
    core_.clearParty();
}

std::int64_t NoteEditor::totalAmountPaise() const {
    if (isReturn_) return core_.payableAmountPaise();
    try {
        // Text that cannot be read as rupees shows a total of 0 instead of letting the exception
        // reach the display.
        return CommonUtil::rupeesToPaise(TextUtil::trim(core_.received));
    } catch (const std::exception&) {
        return 0;
    }
}

// Goes into refError, so besides informing the user it makes firstRefusal turn down a return until
// one of the years is chosen.
std::string NoteEditor::chooseYearText(const std::string& number) {
    return "Invoice " + number + " exists in more than one year: press Enter here to choose the year";
}

// Ends in one of three ways: an invoice with its party and lines, several candidates and no
// invoice, or the text alone when nothing posted was found. Empty text returns an empty lookup,
// which applyInvoiceByRef ignores.
NoteEditor::RefLookup NoteEditor::readInvoiceByRef(const std::string& text, const Company& company,
                                                   std::int64_t noteDate, const std::string& noteType) {
    RefLookup lookup;
    lookup.text = noteTrimmed(text);
    if (lookup.text.empty()) return lookup;
    try {
        std::vector<InvoiceNumberYears::Match> matches =
            InvoiceNumberYears::upTo(lookup.text, referredDocType(noteType), company.companyId, noteDate);
        // No match on the note's own side: this fallback does not filter by side, so a purchase
        // number typed into a credit note comes back as an invoice and applyInvoiceByRef can say
        // why it is refused.
        if (matches.empty()) return readInvoiceInYear(lookup.text, company, noteDate);
        if (matches.size() > 1) {
            lookup.candidates = std::move(matches);
            return lookup;
        }
        completeLookup(lookup, InvoiceRepo::getInvoiceById(matches.front().invoiceId, company.companyId), company);
    } catch (const std::exception& e) {
        AppLogger::e("Load Invoice Error:", kNoteEditorCaller, e);
        // Starts a fresh lookup so that no half-read party survives. The text is kept, which lets
        // applyInvoiceByRef treat the failure as "not found" and clear the party and lines.
        return RefLookup{lookup.text, std::nullopt, std::nullopt, {}, {}};
    }
    return lookup;
}

NoteEditor::RefLookup NoteEditor::readInvoiceInYear(const std::string& text, const Company& company,
                                                    std::int64_t date) {
    RefLookup lookup;
    lookup.text = noteTrimmed(text);
    if (lookup.text.empty()) return lookup;
    try {
        const std::optional<std::string> year = ReportRepo::financialYearOf(company.companyId, date);
        // A date outside every financial year leaves no year to search, so the result is the text
        // alone, the same as for an unknown number.
        if (!year) return lookup;
        completeLookup(lookup, InvoiceRepo::getInvoiceByNumber(lookup.text, *year, company.companyId), company);
    } catch (const std::exception& e) {
        AppLogger::e("Load Invoice Error:", kNoteEditorCaller, e);
        return RefLookup{lookup.text, std::nullopt, std::nullopt, {}, {}};
    }
    return lookup;
}

// The lookup's text becomes the invoice's number, not the id passed in, because the number is what
// the reference field shows. An unknown id leaves the text empty; a draft leaves the text but no
// invoice.
NoteEditor::RefLookup NoteEditor::readInvoiceById(const std::string& docId, const Company& company) {
    RefLookup lookup;
    try {
        std::optional<Invoice> invoice = InvoiceRepo::getInvoiceById(docId, company.companyId);
        if (!invoice) return lookup;
        lookup.text = noteTrimmed(invoice->docNumber.value_or(""));
        completeLookup(lookup, std::move(invoice), company);
    } catch (const std::exception& e) {
        AppLogger::e("Load Invoice Error:", kNoteEditorCaller, e);
        return RefLookup{lookup.text, std::nullopt, std::nullopt, {}, {}};
    }
    return lookup;
}

void NoteEditor::completeLookup(RefLookup& lookup, std::optional<Invoice> invoice, const Company& company) {
    // A note corrects what was booked: a draft is not a reference.
    if (!invoice || invoice->status != "POSTED") return;
    lookup.party = PartyRepo::getCustomerByIdWithoutParty(invoice->partyId.value_or(""), company.companyId);
    lookup.lines = DocumentLines::getLineItems(invoice->docId, invoice->docType, company.companyId);
    // Moved last: the reads above still need the invoice, and if one of them throws, the lookup
    // holds no invoice.
    lookup.invoice = std::move(invoice);
}

void NoteEditor::applyInvoiceByRef(const RefLookup& lookup) {
    // A lookup may finish after the user has typed something else. If "12" was looked up and the
    // field now reads "123", the result is dropped and the editor stays as it is.
    if (lookup.text.empty() || noteTrimmed(core_.refNo) != lookup.text) return;
    refError.clear();
    // Assigned even when empty, so applying the invoice picked by id also ends the pending choice
    // of year.
    yearChoices_ = lookup.candidates;
    if (!yearChoices_.empty()) {
        // Nothing is guessed: the note takes no invoice, and no party, until the year is chosen.
        refError = chooseYearText(lookup.text);
        forgetRefInvoice();
        return;
    }
    if (lookup.invoice && lookup.invoice->docType != referredDocType(docType_)) {
        // Booked against the other side, the note would reverse a sale that was a purchase.
        refError = docType_ == "DEBIT_NOTE" ? kDebitNoteReference : kCreditNoteReference;
    }
    // Not found and wrong side end alike, without party, reference or lines; only the wrong side
    // leaves a message in refError.
    if (!lookup.invoice || !refError.empty()) {
        core_.clearParty();
        forgetRefInvoice();
        return;
    }
    const Invoice& v = *lookup.invoice;
    refInvoice_ = v;
    refInvoiceLines_ = lookup.lines;
    core_.refNo = v.docNumber.value_or("");
    core_.restoreParties(v, lookup.party);
    // The amount starts as what was paid on the invoice, not its total: an invoice of 1000 rupees
    // with 400 paid proposes 400.
    core_.received = CommonUtil::paiseToRupees(v.paymentPaise);
    refInvoiceCancelled_ = v.isCancelled;
    core_.lines = lookup.lines;
    // A full return then credits exactly what the invoice charged, rounded or not.
    core_.setRoundOffEnabled(v.roundOffPaise != 0);
}

std::string NoteEditor::referredDocType(const std::string& noteType) {
    return noteType == "DEBIT_NOTE" ? "PURCHASE" : "SALE";
}

// The invoice, its lines and its cancelled flag must go together. Lines left behind would still
// admit items in addOrUpdateItem, and a flag left behind would still refuse a save.
void NoteEditor::forgetRefInvoice() {
    refInvoice_.reset();
    refInvoiceLines_.clear();
    refInvoiceCancelled_ = 0;
    core_.lines.clear();
}

void NoteEditor::loadInvoiceByRef(const std::string& text) {
    applyInvoiceByRef(readInvoiceByRef(text, core_.company(), core_.docDate, docType_));
}

void NoteEditor::applyInvoiceById(const RefLookup& lookup) {
    // Filled first because applyInvoiceByRef compares this field with the lookup's text and would
    // otherwise drop the result. For an unknown id both are empty, so only the field is cleared.
    core_.refNo = lookup.text;
    applyInvoiceByRef(lookup);
}

EditorOutcome NoteEditor::addOrUpdateItem() {
    ItemRow& row = core_.row;
    std::vector<LineItem>& lines = core_.lines;
    if (!row.validateFields()) return EditorOutcome::silent();
    const std::string name = noteTrimmed(row.itemName);
    if (name.empty()) return EditorOutcome::refused(kSelectItem);
    // An unreadable quantity becomes 0 and an unreadable price 0 paise, so both meet the same
    // refusal below as a typed zero.
    const Decimal quantity = LineEntry::readQuantity(row.qty).value_or(Decimal());
    std::int64_t price = 0;
    try {
        price = CommonUtil::rupeesToPaise(TextUtil::trim(row.rate));
    } catch (const std::exception&) {
        price = 0;
    }
    if (quantity.sign() <= 0 || price < 1) return EditorOutcome::refused(kInvalidQuantityPrice);
    const std::string itemId = row.selectedItemId.value_or("");
    const auto invoiced = std::find_if(refInvoiceLines_.begin(), refInvoiceLines_.end(),
                                       [&](const LineItem& l) { return l.itemId == itemId; });
    if (invoiced == refInvoiceLines_.end()) return EditorOutcome::refused(kNotInInvoice);
    // The limit is the quantity on the invoice line itself: with 5 invoiced, 5 is accepted and 6
    // is refused.
    if (quantity > invoiced->quantity) return EditorOutcome::refused(kMoreThanInvoiced);

    LineItem line =
        ReturnLine::make(*invoiced, quantity, price, core_.isInterState(), core_.company().companyId);
    // Item id and unit are set after the line is made, so the values of the entry row replace
    // whatever the invoice line supplied.
    line.itemId = itemId;
    line.unit = noteTrimmed(row.unit);
    // An editing index past the end of the list counts as a new entry: index 2 with two lines left
    // adds a line instead of writing outside the vector.
    const bool changing = row.editingIndex && *row.editingIndex < lines.size();
    if (!changing) {
        const bool already = std::any_of(lines.begin(), lines.end(), [&](const LineItem& l) { return l.itemId == itemId; });
        if (already) return EditorOutcome::refused("Item " + row.itemName + " already added — edit it instead.");
        lines.push_back(line);
    } else {
        lines[*row.editingIndex] = line;
        row.editingIndex.reset();
    }
    return core_.lineEntered();
}

CreditDebitNote NoteEditor::buildNote(std::int64_t amountPaise, bool forPosting) const {
    CreditDebitNote f;
    // The core fills the common fields first; the assignments below then replace some of them,
    // such as the totals of an adjustment, so they must stay after it.
    core_.storeInto(f, note_);
    f.companyId = core_.company().companyId;
    f.docType = docType_;
    // Follows the billed party's type, not the note's: a supplier gives "PURCHASE", and any other
    // or missing type gives "SALE".
    f.baseDocType = core_.parties().billPartyType().value_or("") == "Supplier" ? "PURCHASE" : "SALE";
    // An adjustment has no lines: its one amount stands for every total.
    if (!isReturn_) f.subtotalPaise = f.taxableAmountPaise = f.grandTotalPaise = f.payableAmountPaise = amountPaise;
    // A saved adjustment keeps its amount here so that it shows again; a posted one paid nothing.
    f.paymentPaise = forPosting && !isReturn_ ? 0 : amountPaise;
    f.returnReason = returnReason;
    f.notes = core_.notes;
    f.status = forPosting ? "POSTED" : "DRAFT";
    f.isReturn = isReturn_ ? 1 : 0;
    f.updatedAt = Clock::now();
    return CreditDebitNote::create(f);
}

// Returns the first reason found, so the order decides which message the user sees: posting asks
// for the amount before the party, saving for the party before the amount.
std::optional<std::string> NoteEditor::firstRefusal(bool forPosting, const std::string& storedStatus) const {
    // Only an adjustment needs an amount above zero; a return may give nothing back in money.
    const bool noAmount = !isReturn_ && noteAmountOf(core_.received).sign() <= 0;
    const std::string& companyId = core_.company().companyId;
    // Covers both an invoice of the wrong side and a year still to be chosen. An adjustment is not
    // held up by it.
    if (isReturn_ && !refError.empty()) return refError;
    if (forPosting) {
        if (storedStatus == "POSTED") return NotePosting::kAlreadyPosted;
        if (companyId.empty()) return "Company not configured";
        if (noAmount) return "Adjusted Amount must be Greater than 0";
        if (auto missing = core_.missingParty()) return missing;
    } else {
        if (auto missing = core_.missingParty()) return missing;
        if (noAmount) return "Adjusted Amount must be Greater than 0";
        if (refInvoiceCancelled_ == 1) return "Document is already cancelled IRN";
        if (companyId.empty()) return "Company not configured";
    }
    if (noteTrimmed(core_.parties().bill().name).empty()) return "Party is mandatory";
    if (isReturn_ && core_.lines.empty()) return "Add at least one item";
    return std::nullopt;
}

// Copies everything the job needs, so a worker does not have to read the editor while the user can
// still reach it.
std::variant<EditorOutcome, NoteDraft> NoteEditor::snapshot(bool forPosting) {
    NoteDraft draft;
    try {
        // Done before anything else changes: an unreadable or too large amount is refused while
        // the saving flag is still down, and the user can correct it and try again.
        draft.amountPaise = AmountLimit::requirePaise(CommonUtil::rupeesToPaise(TextUtil::trim(core_.received)));
    } catch (const std::exception& e) {
        return EditorOutcome::refused(docLabel_ + " save failed: " + e.what());
    }
    const PartyBinding& parties = core_.parties();
    draft.record = buildNote(draft.amountPaise, forPosting);
    draft.lines = isReturn_ ? core_.lines : std::vector<LineItem>{};
    draft.stored = note_;
    draft.companyId = core_.company().companyId;
    draft.docType = docType_;
    draft.docLabel = docLabel_;
    draft.docNumber = docNumberLabel;
    draft.prefix = DocumentPrefix::of(docType_, core_.config());
    draft.isReturn = isReturn_;
    draft.referenceNo = noteTrimmed(core_.refNo);
    if (refInvoice_) {
        draft.refInvoiceId = refInvoice_->docId;
        draft.refInvoiceFyId = refInvoice_->fyId;
    }
    draft.billPartyId = parties.bill().partyId;
    draft.billPartyAccountId = parties.billPartyAccountId();
    draft.billPartyType = parties.billPartyType().value_or("");
    draft.negativeStockAllowed = core_.config().getBool("item_allow_negative_stock");
    // Raised only once the draft is complete. From here beginSave and beginPost return silently
    // until finish is called, so a caller that receives a draft must call finish, also when the
    // job fails.
    core_.saving = true;
    return draft;
}

std::variant<EditorOutcome, NoteDraft> NoteEditor::beginSave() {
    // A second click during a running save or post does nothing and shows no message.
    if (core_.saving) return EditorOutcome::silent();
    if (auto refusal = firstRefusal(false, "")) return EditorOutcome::refused(*refusal);
    return snapshot(false);
}

// The caller passes the status as stored, and the check for an already posted note relies on it
// rather than on note_, which may be older.
std::variant<EditorOutcome, NoteDraft> NoteEditor::beginPost(const std::string& storedStatus) {
    if (core_.saving) return EditorOutcome::silent();
    if (auto refusal = firstRefusal(true, storedStatus)) return EditorOutcome::refused(*refusal);
    return snapshot(true);
}

// Lowers the flag for success and failure alike and hands the outcome back unchanged, so it can
// close any chain of steps.
EditorOutcome NoteEditor::finish(const EditorOutcome& outcome) {
    core_.saving = false;
    return outcome;
}

EditorOutcome NoteEditor::saveNote() {
    return EditorSteps::runHere(beginSave(), &NoteSaving::run,
                                [this](const EditorOutcome& outcome) { return finish(outcome); });
}

// The question is handed through to NotePosting by reference. That holds because all steps run on
// the calling thread before this returns.
EditorOutcome NoteEditor::markAsPosted(const std::string& storedStatus,
                                       const ConfirmQuestion& confirm) {
    return EditorSteps::runHere(
        beginPost(storedStatus),
        [&](const NoteDraft& draft) { return NotePosting::run(draft, confirm); },
        [this](const EditorOutcome& outcome) { return finish(outcome); });
}

}  // namespace qv
