/*
 * Holds the editable state of a credit or debit note and turns it into a draft to save or post. A
 * note is either a return, made of item lines checked against a referenced invoice, or a plain
 * amount adjustment, and isReturn_ decides which totals, checks and lines count. Reading is kept
 * apart from applying: the static read functions query and return a result, and the apply
 * functions write it into the members. beginSave and beginPost validate, take a snapshot and raise
 * saving, which finish lowers again.
 */
#include "services/notes/AddNotePanelState.h"

#include "base/AppLogger.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceRepo.h"
#include "db/masters/PartyRepo.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/Validation.h"
#include "domain/documents/DocumentTax.h"
#include "domain/documents/ReturnLine.h"
#include "services/documents/DocumentDates.h"
#include "services/documents/DocumentOpening.h"
#include "services/documents/DocumentPrefix.h"
#include "services/documents/EditorSteps.h"
#include "services/documents/PartyChange.h"
#include "services/notes/NotePosting.h"
#include "services/notes/NoteSaving.h"
#include "services/settings/ConfigService.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

constexpr const char* kAddNoteCaller = "AddNotePanelState";

std::string noteTrimmed(const std::string& text) { return std::string(TextUtil::trim(text)); }

// The amount field read as a number; text that is not one counts as 0.
Decimal noteAmountOf(const std::string& text) {
    return Decimal::parse(TextUtil::trim(text)).value_or(Decimal());
}

}  // namespace

AddNotePanelState::AddNotePanelState(Company company, std::optional<CreditDebitNote> note, std::string docType,
                                     bool readOnly, ScreenMode mode, std::optional<std::string> refInvoiceNo)
    : AddNotePanelState(std::move(company), std::move(note), std::move(docType), readOnly, mode,
                        std::move(refInvoiceNo), ConfigService::instance()) {}

AddNotePanelState::AddNotePanelState(Company company, std::optional<CreditDebitNote> note, std::string docType,
                                     bool readOnly, ScreenMode mode, std::optional<std::string> refInvoiceNo,
                                     const ConfigService& config)
    : company_(std::move(company)),
      note_(std::move(note)),
      docType_(std::move(docType)),
      readOnly_(readOnly),
      mode_(mode),
      refInvoiceNo_(noteTrimmed(refInvoiceNo.value_or(""))),
      config_(config),
      docLabel_(resolveLabel(docType_)),
      parties_(company_),
      newDocId_(Uuid::v4()) {
    // Starting values for a new note; apply replaces both dates when a stored note is opened. The
    // due date is worked out from docDate, so docDate is set first.
    docDate = Clock::now();
    dueDate = DocumentDates::dueDate(docDate, config_);
    if (note_ && note_->partyId != note_->shipPartyId) parties_.setShipToDifferentParty(true);
    if (!refInvoiceNo_.empty()) refNo = refInvoiceNo_;
}

std::string AddNotePanelState::resolveLabel(const std::string& docType) {
    // Any type other than DEBIT_NOTE is labelled as a credit note.
    return docType == "DEBIT_NOTE" ? "Debit Note" : "Credit Note";
}

// Goes by the note held here, whereas beginPost is told the stored status by its caller.
bool AddNotePanelState::isPosted() const { return note_ && note_->status == "POSTED"; }

bool AddNotePanelState::isRegisteredCompany() const {
    return Validation::isValidGSTFormat(company_.gstin.value_or(""));
}

AddNotePanelState::Loaded AddNotePanelState::read(const Company& company,
                                                  const std::optional<CreditDebitNote>& note) {
    Loaded loaded;
    loaded.primaryBank = DocumentOpening::primaryBank(company, kAddNoteCaller);
    if (!note) return loaded;
    loaded.party = DocumentOpening::billParty(note->partyId, company, kAddNoteCaller);
    try {
        // A failed invoice lookup is caught inside readInvoiceByRef and comes back empty, so the
        // note's own lines are still read after it.
        if (note->referenceNo && !note->referenceNo->empty()) {
            loaded.reference = readInvoiceByRef(*note->referenceNo, company);
        }
        loaded.lines = DocumentLines::getLineItems(note->docId, note->docType, company.companyId);
    } catch (const std::exception& e) {
        AppLogger::e("Load existing error: ", kAddNoteCaller, e);
        loaded.lines.clear();
    }
    return loaded;
}

void AddNotePanelState::apply(const Loaded& loaded) {
    primaryBank = loaded.primaryBank;
    if (!note_) {
        docNumberLabel = "DRAFT";
        AppLogger::i("✅ New DRAFT Doc number: DRAFT", kAddNoteCaller);
    } else {
        const CreditDebitNote& n = *note_;
        docNumber = n.docNumber.value_or("DRAFT");
        docNumberLabel = docNumber;
        refNo = n.referenceNo.value_or("");
        docDate = n.docDate;
        dueDate = n.dueDate;
        notes = n.notes.value_or("");
        // An adjustment's amount is its total: once posted it has paid nothing, and reading the
        // payment would show, print and save it again as zero.
        received = CommonUtil::paiseToRupees(n.isReturn == 1 ? n.paymentPaise : n.payableAmountPaise);
        paymentMode = n.paymentMode.value_or(paymentMode);
        returnReason = n.returnReason.empty() ? returnReason : n.returnReason;
        isReturn_ = n.isReturn == 1;
        // The lower bound of 1 keeps a zero total from counting as paid: 0 paid of 0 is not fully
        // paid, 10000 of 10000 is.
        fullyPaid_ = n.grandTotalPaise >= 1 && n.paymentPaise >= n.grandTotalPaise;
        // A stored round-off reopens switched on; a note stored without one reopens without.
        roundOffEnabled_ = n.roundOffPaise != 0;
        parties_.restoreFrom(n, loaded.party);
        // Unlike applyInvoiceByRef, this leaves the note's own lines, party and amount alone. The
        // invoice lines are kept only as the limit that addOrUpdateItem checks against.
        if (loaded.reference.invoice) {
            refInvoice_ = loaded.reference.invoice;
            refInvoiceLines_ = loaded.reference.lines;
            refInvoiceCancelled_ = refInvoice_->isCancelled;
        }
        lines = loaded.lines;
    }
    // Changes nothing for a stored note, whose received amount stays as read above.
    updateAmountReceivedIfFully();
    loading = false;
}

void AddNotePanelState::load() {
    apply(read(company_, note_));
    // Runs after apply because it replaces party, lines and amount with the invoice's. It looks up
    // refNo, which apply has set from a stored note, so that note's own reference wins over the
    // one passed in; if it is empty, nothing is looked up.
    if (!refInvoiceNo_.empty()) loadInvoiceByRef(refNo);
}

// Starts the entry over, even when the mode given is the one already in force. Reference, lines,
// party, amount and item row go; dates, notes, reason and payment mode stay.
void AddNotePanelState::setReturnMode(bool isReturn) {
    isReturn_ = isReturn;
    forgetRefInvoice();
    refNo.clear();
    received.clear();
    row.clearItem();
    clearParty();
}

DocumentTotals AddNotePanelState::totals() const {
    return DocumentTax::totals(lines, parties_.isInterState(), roundOffEnabled_);
}

std::int64_t AddNotePanelState::totalAmountPaise() const {
    if (isReturn_) return payableAmountPaise();
    // Text that cannot be converted counts as 0 here, while snapshot refuses to save it.
    try {
        return CommonUtil::rupeesToPaise(TextUtil::trim(received));
    } catch (const std::exception&) {
        return 0;
    }
}

void AddNotePanelState::setRoundOffEnabled(bool enabled) {
    roundOffEnabled_ = enabled;
    updateAmountReceivedIfFully();
}

void AddNotePanelState::setFullyPaid(bool fullyPaid) {
    fullyPaid_ = fullyPaid;
    updateAmountReceivedIfFully();
}

void AddNotePanelState::updateAmountReceivedIfFully() {
    // Limited to new notes, so that opening or editing a stored one never overwrites the amount it
    // was saved with.
    if (!note_ && fullyPaid_) received = CommonUtil::paiseToRupees(payableAmountPaise());
}

void AddNotePanelState::bindBillParty(const Party& party) {
    // The change is passed as a callback together with the lines, because another party can alter
    // isInterState, on which the tax of the lines depends.
    PartyChange::retaxing(parties_, lines, [&] { parties_.bindBilling(party); });
    // A cash party switches full payment on, and binding another party later does not switch it
    // off here. The flag is set before the refresh below, which reads it.
    if (parties_.bill().isCash) fullyPaid_ = true;
    updateAmountReceivedIfFully();
}

void AddNotePanelState::bindShipParty(const Party& party) {
    PartyChange::retaxing(parties_, lines, [&] { parties_.bindShipping(party); });
    updateAmountReceivedIfFully();
}

void AddNotePanelState::setBillingField(PartyBinding::Field field, const std::string& text) {
    // Typed text goes straight to the party, without the retaxing and amount refresh that binding
    // a party brings.
    parties_.setBillingField(field, text);
}

void AddNotePanelState::setShippingField(PartyBinding::Field field, const std::string& text) {
    parties_.setShippingField(field, text);
}

void AddNotePanelState::setShipToDifferentParty(bool different) {
    PartyChange::retaxing(parties_, lines, [&] { parties_.setShipToDifferentParty(different); });
    updateAmountReceivedIfFully();
}

void AddNotePanelState::clearParty() { parties_.clearParty(); }

// The trimmed text is returned on each path, so that applyInvoiceByRef can match it with the
// field. Text without an invoice stands for no match, an invoice that is not posted, or a failed
// read.
AddNotePanelState::RefLookup AddNotePanelState::readInvoiceByRef(const std::string& text, const Company& company) {
    RefLookup lookup;
    lookup.text = noteTrimmed(text);
    if (lookup.text.empty()) return lookup;
    try {
        auto invoice = InvoiceRepo::getInvoiceByNumber(lookup.text, company.companyId);
        // A note corrects what was booked: a draft is not a reference.
        if (!invoice || invoice->status != "POSTED") return lookup;
        lookup.party = PartyRepo::getCustomerByIdWithoutParty(invoice->partyId.value_or(""), company.companyId);
        lookup.lines = DocumentLines::getLineItems(invoice->docId, invoice->docType, company.companyId);
        // Moved last, since the lines above still read the invoice's ids.
        lookup.invoice = std::move(invoice);
    } catch (const std::exception& e) {
        AppLogger::e("Load Invoice Error:", kAddNoteCaller, e);
        // Starts from a fresh result, so a party read before the failure is not handed on without
        // its invoice.
        return RefLookup{lookup.text, std::nullopt, std::nullopt, {}};
    }
    return lookup;
}

void AddNotePanelState::applyInvoiceByRef(const RefLookup& lookup) {
    // Drops an answer the user has typed past: a result for "INV-1" is ignored once the field
    // reads "INV-12". An empty lookup changes nothing, so the invoice held stays.
    if (lookup.text.empty() || noteTrimmed(refNo) != lookup.text) return;
    if (!lookup.invoice) {
        // An unknown reference takes the party and lines with it, but the typed text stays in
        // refNo for correction.
        parties_.clearParty();
        forgetRefInvoice();
        return;
    }
    const Invoice& v = *lookup.invoice;
    refInvoice_ = v;
    // Kept as a separate copy from lines below: the note starts with everything invoiced, and
    // cutting a line down must not lower the limit it is checked against.
    refInvoiceLines_ = lookup.lines;
    refNo = v.docNumber.value_or("");
    parties_.restoreFrom(v, lookup.party);
    received = CommonUtil::paiseToRupees(v.paymentPaise);
    refInvoiceCancelled_ = v.isCancelled;
    lines = lookup.lines;
}

void AddNotePanelState::forgetRefInvoice() {
    refInvoice_.reset();
    refInvoiceLines_.clear();
    refInvoiceCancelled_ = 0;
    // The note's lines go too, since they were checked against the invoice being forgotten.
    lines.clear();
}

void AddNotePanelState::loadInvoiceByRef(const std::string& text) {
    applyInvoiceByRef(readInvoiceByRef(text, company_));
}

void AddNotePanelState::pickItem(const Item& item) { row.takeItem(item); }

EditorOutcome AddNotePanelState::addOrUpdateItem() {
    if (!row.validateFields()) return EditorOutcome::silent();
    const std::string name = noteTrimmed(row.itemName);
    if (name.empty()) return EditorOutcome::refused(kSelectItem);
    const Decimal quantity = noteAmountOf(row.qty);
    std::int64_t price = 0;
    try {
        price = CommonUtil::rupeesToPaise(TextUtil::trim(row.rate));
    } catch (const std::exception&) {
        // A rate that cannot be read becomes 0 and is then refused by the check below, which asks
        // for at least 1 paisa.
        price = 0;
    }
    if (quantity.sign() <= 0 || price < 1) return EditorOutcome::refused(kInvalidQuantityPrice);
    const std::string itemId = row.selectedItemId.value_or("");
    const auto invoiced = std::find_if(refInvoiceLines_.begin(), refInvoiceLines_.end(),
                                       [&](const LineItem& l) { return l.itemId == itemId; });
    // Without a reference invoice this list is empty, so each item is refused here.
    if (invoiced == refInvoiceLines_.end()) return EditorOutcome::refused(kNotInInvoice);
    // The invoiced quantity itself is allowed: with 5 invoiced, 5 passes and 6 is refused.
    if (quantity > invoiced->quantity) return EditorOutcome::refused(kMoreThanInvoiced);

    LineItem line = ReturnLine::make(*invoiced, quantity, price, parties_.isInterState(), company_.companyId);
    line.itemId = itemId;
    line.unit = noteTrimmed(row.unit);
    // An index past the end counts as adding, so a leftover one cannot write outside lines.
    const bool changing = row.editingIndex && *row.editingIndex < lines.size();
    if (!changing) {
        // One line per item keeps the quantity check meaningful, as it looks at a single line:
        // with 5 invoiced, two lines of 3 would each pass.
        const bool already = std::any_of(lines.begin(), lines.end(), [&](const LineItem& l) { return l.itemId == itemId; });
        if (already) return EditorOutcome::refused("Item " + row.itemName + " already added — edit it instead.");
        lines.push_back(line);
    } else {
        lines[*row.editingIndex] = line;
        row.editingIndex.reset();
    }
    row.clearItem();
    updateAmountReceivedIfFully();
    EditorOutcome outcome;
    outcome.done = true;
    return outcome;
}

void AddNotePanelState::editItem(std::size_t index) {
    if (index >= lines.size()) return;
    row.takeLine(lines[index]);
    // Makes the next addOrUpdateItem replace this line instead of appending one.
    row.editingIndex = index;
}

void AddNotePanelState::removeItem(std::size_t index) {
    if (index >= lines.size()) return;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    row.clearItem();
    row.editingIndex.reset();
    updateAmountReceivedIfFully();
}

CreditDebitNote AddNotePanelState::buildNote(std::int64_t amountPaise, bool forPosting) const {
    const DocumentTotals t = totals();
    CreditDebitNote f;
    // The id of a new note is drawn once in the constructor, so building it again, for a save or a
    // post, gives the same id.
    f.docId = note_ ? note_->docId : newDocId_;
    f.companyId = company_.companyId;
    parties_.bill().trimmed().storeAsBilling(f);
    parties_.ship().trimmed().storeAsShipping(f);
    f.docType = docType_;
    // Anything but a supplier, including a party type that is not set, makes this a sale note.
    f.baseDocType = parties_.billPartyType().value_or("") == "Supplier" ? "PURCHASE" : "SALE";
    f.referenceNo = noteTrimmed(refNo);
    f.docDate = docDate;
    f.dueDate = dueDate;
    if (isReturn_) {
        f.subtotalPaise = t.subtotalPaise;
        f.taxableAmountPaise = t.taxableAmountPaise;
        f.grandTotalPaise = t.grandTotalPaise;
        f.payableAmountPaise = t.payableAmountPaise;
    } else {
        // An adjustment is drafted without lines, so its amount stands for all four figures: 250
        // rupees puts 25000 in each.
        f.subtotalPaise = f.taxableAmountPaise = f.grandTotalPaise = f.payableAmountPaise = amountPaise;
    }
    f.discountPaise = t.totalDiscountPaise;
    f.cgstPaise = t.cgstPaise;
    f.sgstPaise = t.sgstPaise;
    f.igstPaise = t.igstPaise;
    f.cessPaise = t.cessAmountPaise;
    f.roundOffPaise = t.roundOffPaise;
    // A saved adjustment keeps its amount here so that it shows again; a posted one paid nothing.
    f.paymentPaise = forPosting && !isReturn_ ? 0 : amountPaise;
    f.returnReason = returnReason;
    f.notes = notes;
    f.status = forPosting ? "POSTED" : "DRAFT";
    f.paymentMode = paymentMode;
    f.placeOfSupply = parties_.placeOfSupply();
    f.isReturn = isReturn_ ? 1 : 0;
    // A stored note keeps its creation time; only the update time moves on.
    f.createdAt = note_ ? note_->createdAt : Clock::now();
    f.updatedAt = Clock::now();
    f.deviceId = DeviceContext::deviceId();
    return CreditDebitNote::create(f);
}

// Returns the first problem found, and the two branches ask in different orders. With neither
// amount nor party, posting names the amount and saving names the party. storedStatus matters for
// posting alone, which is why beginSave passes an empty one.
std::optional<std::string> AddNotePanelState::firstRefusal(bool forPosting, const std::string& storedStatus) const {
    // A return takes its value from its lines, so it is asked for at least one line further down
    // instead of an amount.
    const bool noAmount = !isReturn_ && noteAmountOf(received).sign() <= 0;
    const DocumentParty& bill = parties_.bill();
    if (forPosting) {
        if (storedStatus == "POSTED") return "Document already POSTED";
        if (company_.companyId.empty()) return "Company not configured";
        if (noAmount) return "Adjusted Amount must be Greater than 0";
        if (!bill.partyId) return "Please select billing party";
        if (parties_.shipToDifferentParty() && !parties_.ship().partyId) return "Please select shipping party";
    } else {
        if (!bill.partyId) return "Please select billing party";
        if (parties_.shipToDifferentParty() && !parties_.ship().partyId) return "Please select shipping party";
        if (noAmount) return "Adjusted Amount must be Greater than 0";
        if (refInvoiceCancelled_ == 1) return "Document is already cancelled IRN";
        if (company_.companyId.empty()) return "Company not configured";
    }
    if (noteTrimmed(bill.name).empty()) return "Party is mandatory";
    if (isReturn_ && lines.empty()) return "Add at least one item";
    return std::nullopt;
}

// Copies what the save or post needs into the draft, so that work does not have to read the panel.
std::variant<EditorOutcome, NoteDraft> AddNotePanelState::snapshot(bool forPosting) {
    NoteDraft draft;
    try {
        // For a return, firstRefusal does not look at received, so text that cannot be converted
        // is first caught here.
        draft.amountPaise = CommonUtil::rupeesToPaise(TextUtil::trim(received));
    } catch (const std::exception& e) {
        return EditorOutcome::refused(docLabel_ + " save failed Exception: " + e.what());
    }
    draft.record = buildNote(draft.amountPaise, forPosting);
    // An adjustment sends none, even when a reference lookup has filled lines on the panel.
    draft.lines = isReturn_ ? lines : std::vector<LineItem>{};
    draft.stored = note_;
    draft.companyId = company_.companyId;
    draft.docType = docType_;
    draft.docLabel = docLabel_;
    draft.docNumber = docNumberLabel;
    draft.prefix = DocumentPrefix::of(docType_, config_);
    draft.isReturn = isReturn_;
    draft.referenceNo = noteTrimmed(refNo);
    draft.billPartyId = parties_.bill().partyId;
    draft.billPartyAccountId = parties_.billPartyAccountId();
    draft.billPartyType = parties_.billPartyType().value_or("");
    // Raised only once the draft is complete, so a refusal above leaves the panel free for another
    // try.
    saving = true;
    return draft;
}

std::variant<EditorOutcome, NoteDraft> AddNotePanelState::beginSave() {
    // A second press while a save or post is running is ignored without a message.
    if (saving) return EditorOutcome::silent();
    if (auto refusal = firstRefusal(false, "")) return EditorOutcome::refused(*refusal);
    return snapshot(false);
}

std::variant<EditorOutcome, NoteDraft> AddNotePanelState::beginPost(const std::string& storedStatus) {
    if (saving) return EditorOutcome::silent();
    if (auto refusal = firstRefusal(true, storedStatus)) return EditorOutcome::refused(*refusal);
    return snapshot(true);
}

EditorOutcome AddNotePanelState::finish(const EditorOutcome& outcome) {
    // Has to run after a failure as well as a success; while saving stays true, beginSave and
    // beginPost return a silent outcome and nothing more can be saved.
    saving = false;
    return outcome;
}

EditorOutcome AddNotePanelState::saveNote() {
    // Hands over three parts: a draft or a refusal, the work to do on a draft, and finish to lower
    // saving.
    return EditorSteps::runHere(beginSave(), &NoteSaving::run,
                                [this](const EditorOutcome& outcome) { return finish(outcome); });
}

EditorOutcome AddNotePanelState::markAsPosted(const std::string& storedStatus) {
    return EditorSteps::runHere(beginPost(storedStatus), &NotePosting::run,
                                [this](const EditorOutcome& outcome) { return finish(outcome); });
}

}  // namespace qv
