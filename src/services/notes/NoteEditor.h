#pragma once

#include "db/documents/InvoiceNumberYears.h"
#include "domain/BankAccount.h"
#include "domain/Company.h"
#include "domain/CreditDebitNote.h"
#include "domain/Invoice.h"
#include "domain/Item.h"
#include "domain/LineItem.h"
#include "domain/Party.h"
#include "domain/ScreenMode.h"
#include "services/documents/ConfirmQuestion.h"
#include "services/documents/DocumentEditorCore.h"
#include "services/documents/DocumentOpening.h"
#include "services/documents/EditorOutcome.h"
#include "services/notes/NoteDraft.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qv {

class ConfigService;

// The credit/debit note editor without its widgets. A note is either a return against a posted
// invoice (its lines taken from that invoice and limited by what is left to return) or an
// adjustment of one amount without lines. What every document editor shares is its
// DocumentEditorCore; the note's own are its number, the mode, the reference invoice, return line
// entry, the reason, and saving and posting. Threading as in InvoiceEditor: `begin...` and
// `apply...` on the UI thread, the static `read...` and the jobs (`NoteSaving`, `NotePosting`) on a
// worker; the one-call forms run all steps on the calling thread.
class NoteEditor {
public:
    static constexpr const char* kSelectItem = "Select Item From Dropdown";
    static constexpr const char* kInvalidQuantityPrice = "Enter valid Quantity & Price";
    static constexpr const char* kNotInInvoice = "Item not found in original invoice";
    static constexpr const char* kMoreThanInvoiced = "Selected Quantity should not be more than Original Quantity";
    static constexpr const char* kCreditNoteReference = "A credit note refers to a sale invoice";
    static constexpr const char* kDebitNoteReference = "A debit note refers to a purchase invoice";
    // Shown under the reference while a number of invoices in more than one year waits for a choice.
    static std::string chooseYearText(const std::string& number);

    // A posted invoice found by its number, with what the note takes from it; or, when the number
    // names invoices of more than one year, those invoices and none taken.
    struct RefLookup {
        std::string text{};  // the number looked up, trimmed
        std::optional<Invoice> invoice{};
        std::optional<Party> party{};
        std::vector<LineItem> lines{};
        std::vector<InvoiceNumberYears::Match> candidates{};
    };
    // What opening reads: the bank and, for a stored note, its party, lines and invoice.
    struct Loaded : DocumentOpening::Read {
        RefLookup reference{};  // the stored note's invoice
    };

    // `refInvoiceId`: the invoice a new note is started from (a list card's "Convert to Return").
    NoteEditor(Company company, std::optional<CreditDebitNote> note, std::string docType, bool readOnly,
               ScreenMode mode, std::optional<std::string> refInvoiceId = std::nullopt);
    NoteEditor(Company company, std::optional<CreditDebitNote> note, std::string docType, bool readOnly,
               ScreenMode mode, std::optional<std::string> refInvoiceId, const ConfigService& config);

    DocumentEditorCore& core() { return core_; }
    const DocumentEditorCore& core() const { return core_; }

    // ---- opening
    // "Debit Note" for "DEBIT_NOTE", "Credit Note" otherwise.
    static std::string resolveLabel(const std::string& docType);
    static Loaded read(const Company& company, const std::optional<CreditDebitNote>& note);
    void apply(const Loaded& loaded);
    // Loads, then (a note started from an invoice) looks its invoice up.
    void load();

    const std::optional<CreditDebitNote>& note() const { return note_; }
    const std::string& docType() const { return docType_; }
    const std::string& docLabel() const { return docLabel_; }
    bool isPosted() const;
    // The id of the invoice the editor was started from (the invoice list); empty when none.
    const std::string& refInvoiceId() const { return refInvoiceId_; }

    // ---- the note's own fields (the amount field is the core's `received`: the returned amount,
    // or the adjusted amount of an adjustment)
    std::string docNumber{};                 // the number text of a stored note
    std::string docNumberLabel = "CDN-001";  // "DRAFT" until posted
    std::string returnReason = "Damaged Goods";

    bool isReturn() const { return isReturn_; }
    // Switching discards the reference, both parties, the lines, the amount and the entry row.
    void setReturnMode(bool isReturn);
    const std::optional<Invoice>& refInvoice() const { return refInvoice_; }
    bool refInvoiceCancelled() const { return refInvoiceCancelled_ != 0; }

    // What "Total Amount" shows: the payable amount of a return, the typed amount of an adjustment.
    std::int64_t totalAmountPaise() const;

    // ---- reference invoice
    // Why the reference field's invoice cannot be this note's (shown under the field); empty when
    // it can or nothing was found.
    std::string refError{};
    // "SALE" for a credit note, "PURCHASE" for a debit note: the invoices a note may refer to.
    static std::string referredDocType(const std::string& noteType);
    // Only a posted invoice of the company counts; a draft is not found. Numbers restart each
    // financial year, so the number is looked up among the invoices of the note's side (`noteType`)
    // in every year begun by the note's date `noteDate`: one is taken whatever its year, several
    // are returned as candidates for the user to choose from. With none, the year holding the
    // note's date is read as it stands, so that an invoice of the other side is refused by name.
    static RefLookup readInvoiceByRef(const std::string& text, const Company& company, std::int64_t noteDate,
                                      const std::string& noteType);
    // The invoice itself, whatever invoice of another year carries its number.
    static RefLookup readInvoiceById(const std::string& docId, const Company& company);
    // Applied only while the reference field still holds the text looked up: the invoice's
    // parties, amount, tax side, round-off and lines, or (no posted invoice of that number, or one
    // of the other side, which sets `refError`) no parties and no lines. Candidates of several
    // years take no invoice and leave the parties alone; `refError` then asks for the year until
    // one is applied by id.
    void applyInvoiceByRef(const RefLookup& lookup);
    void loadInvoiceByRef(const std::string& text);
    // Fills the reference from the invoice looked up by id, then takes it as a typed one.
    void applyInvoiceById(const RefLookup& lookup);
    // The invoices of several years the reference field's number names, while none is chosen.
    const std::vector<InvoiceNumberYears::Match>& yearChoices() const { return yearChoices_; }

    // ---- line entry (return mode; the row is the core's)
    // A line for the picked item of the reference invoice, priced for the quantity returned;
    // no stock check, no packs, no merging.
    EditorOutcome addOrUpdateItem();

    // ---- saving and posting
    CreditDebitNote buildNote(std::int64_t amountPaise, bool forPosting) const;
    std::variant<EditorOutcome, NoteDraft> beginSave();
    std::variant<EditorOutcome, NoteDraft> beginPost(const std::string& storedStatus);
    EditorOutcome finish(const EditorOutcome& outcome);
    EditorOutcome saveNote();
    EditorOutcome markAsPosted(const std::string& storedStatus, const ConfirmQuestion& confirm);

private:
    std::optional<CreditDebitNote> note_;
    std::string docType_;
    std::string refInvoiceId_;
    std::string docLabel_;
    DocumentEditorCore core_;
    bool isReturn_ = true;
    std::optional<Invoice> refInvoice_;
    std::vector<LineItem> refInvoiceLines_;
    std::int64_t refInvoiceCancelled_ = 0;
    std::vector<InvoiceNumberYears::Match> yearChoices_;

    // The posted invoice of any side numbered `text` in the year holding `date`: how a stored note
    // names an invoice of its own year.
    static RefLookup readInvoiceInYear(const std::string& text, const Company& company, std::int64_t date);

    // The party and lines of a posted `invoice` into `lookup`; nothing for none or a draft.
    static void completeLookup(RefLookup& lookup, std::optional<Invoice> invoice, const Company& company);
    // No reference invoice, and so none of its lines.
    void forgetRefInvoice();
    std::variant<EditorOutcome, NoteDraft> snapshot(bool forPosting);
    std::optional<std::string> firstRefusal(bool forPosting, const std::string& storedStatus) const;
};

}  // namespace qv
