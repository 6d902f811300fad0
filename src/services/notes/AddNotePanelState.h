#pragma once

#include "domain/BankAccount.h"
#include "domain/Company.h"
#include "domain/CreditDebitNote.h"
#include "domain/Invoice.h"
#include "domain/Item.h"
#include "domain/LineItem.h"
#include "domain/Party.h"
#include "domain/ScreenMode.h"
#include "domain/documents/DocumentTotals.h"
#include "services/documents/DocumentTotalsReadout.h"
#include "services/documents/EditorOutcome.h"
#include "services/documents/ItemRow.h"
#include "services/documents/PartyBinding.h"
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
// adjustment of one amount without lines. Threading as in AddInvoicePanelState: `begin...` and
// `apply...` on the UI thread, the static `read...` and the jobs (`NoteSaving`, `NotePosting`) on a
// worker; the one-call forms run all steps on the calling thread.
class AddNotePanelState : public DocumentTotalsReadout<AddNotePanelState> {
public:
    static constexpr const char* kSelectItem = "Select Item From Dropdown";
    static constexpr const char* kInvalidQuantityPrice = "Enter valid Quantity & Price";
    static constexpr const char* kNotInInvoice = "Item not found in original invoice";
    static constexpr const char* kMoreThanInvoiced = "Selected Quantity should not be more than Original Quantity";

    // A posted invoice found by its number, with what the note takes from it.
    struct RefLookup {
        std::string text{};  // the number looked up, trimmed
        std::optional<Invoice> invoice{};
        std::optional<Party> party{};
        std::vector<LineItem> lines{};
    };
    struct Loaded {
        std::optional<BankAccount> primaryBank{};
        std::optional<Party> party{};
        RefLookup reference{};  // the stored note's invoice
        std::vector<LineItem> lines{};
    };

    AddNotePanelState(Company company, std::optional<CreditDebitNote> note, std::string docType,
                      bool readOnly, ScreenMode mode, std::optional<std::string> refInvoiceNo = std::nullopt);
    AddNotePanelState(Company company, std::optional<CreditDebitNote> note, std::string docType,
                      bool readOnly, ScreenMode mode, std::optional<std::string> refInvoiceNo,
                      const ConfigService& config);

    // ---- opening
    // "Debit Note" for "DEBIT_NOTE", "Credit Note" otherwise.
    static std::string resolveLabel(const std::string& docType);
    static Loaded read(const Company& company, const std::optional<CreditDebitNote>& note);
    void apply(const Loaded& loaded);
    // Loads, then (a note started from an invoice) looks its invoice up.
    void load();

    const Company& company() const { return company_; }
    const std::optional<CreditDebitNote>& note() const { return note_; }
    const std::string& docType() const { return docType_; }
    bool readOnly() const { return readOnly_; }
    ScreenMode mode() const { return mode_; }
    const std::string& docLabel() const { return docLabel_; }
    bool isPosted() const;
    // A company with a valid GSTIN: only its documents show GST rates, the inter-state switch and
    // the tax rows.
    bool isRegisteredCompany() const;
    // The reference the editor was started with (from the invoice list), trimmed; empty when none.
    const std::string& refInvoiceNo() const { return refInvoiceNo_; }

    // ---- fields
    std::string docNumber{};      // the number text of a stored note
    std::string docNumberLabel = "CDN-001";  // "DRAFT" until posted
    std::string refNo{};
    std::int64_t docDate = 0;
    std::int64_t dueDate = 0;
    std::string notes{};
    std::string received{};  // returned amount, or the adjusted amount of an adjustment
    std::string paymentMode = "Cash";
    std::string returnReason = "Damaged Goods";
    std::vector<LineItem> lines{};
    ItemRow row{};
    std::optional<BankAccount> primaryBank{};
    bool loading = true;
    bool saving = false;

    bool isReturn() const { return isReturn_; }
    // Switching discards the reference, both parties, the lines, the amount and the entry row.
    void setReturnMode(bool isReturn);
    const std::optional<Invoice>& refInvoice() const { return refInvoice_; }
    bool refInvoiceCancelled() const { return refInvoiceCancelled_ != 0; }

    // ---- totals
    DocumentTotals totals() const;
    // Each figure alone (subtotalPaise() .. payableAmountPaise()) is read through DocumentTotalsReadout.
    // What "Total Amount" shows: the payable amount of a return, the typed amount of an adjustment.
    std::int64_t totalAmountPaise() const;

    bool roundOffEnabled() const { return roundOffEnabled_; }
    bool fullyPaid() const { return fullyPaid_; }
    void setRoundOffEnabled(bool enabled);
    void setFullyPaid(bool fullyPaid);
    // Only a note not stored yet follows its total while fully returned.
    void updateAmountReceivedIfFully();

    // ---- parties
    const PartyBinding& parties() const { return parties_; }
    bool isInterState() const { return parties_.isInterState(); }
    const std::optional<std::string>& placeOfSupply() const { return parties_.placeOfSupply(); }
    void bindBillParty(const Party& party);
    void bindShipParty(const Party& party);
    void setBillingField(PartyBinding::Field field, const std::string& text);
    void setShippingField(PartyBinding::Field field, const std::string& text);
    void setShipToDifferentParty(bool different);
    void clearParty();

    // ---- reference invoice
    // Only a posted invoice of the company counts; a draft is not found.
    static RefLookup readInvoiceByRef(const std::string& text, const Company& company);
    // Applied only while the reference field still holds the text looked up: the invoice's
    // parties, amount, tax side and lines, or (no posted invoice of that number) no parties and
    // no lines.
    void applyInvoiceByRef(const RefLookup& lookup);
    void loadInvoiceByRef(const std::string& text);

    // ---- item row (return mode)
    void pickItem(const Item& item);
    // A line for the picked item of the reference invoice, priced for the quantity returned;
    // no stock check, no packs, no merging.
    EditorOutcome addOrUpdateItem();
    void editItem(std::size_t index);
    void removeItem(std::size_t index);
    void clearItem() { row.clearItem(); }

    // ---- saving and posting
    CreditDebitNote buildNote(std::int64_t amountPaise, bool forPosting) const;
    std::variant<EditorOutcome, NoteDraft> beginSave();
    std::variant<EditorOutcome, NoteDraft> beginPost(const std::string& storedStatus);
    EditorOutcome finish(const EditorOutcome& outcome);
    EditorOutcome saveNote();
    EditorOutcome markAsPosted(const std::string& storedStatus);

private:
    Company company_;
    std::optional<CreditDebitNote> note_;
    std::string docType_;
    bool readOnly_ = false;
    ScreenMode mode_;
    std::string refInvoiceNo_;
    const ConfigService& config_;
    std::string docLabel_;
    PartyBinding parties_;
    bool isReturn_ = true;
    bool roundOffEnabled_ = true;
    bool fullyPaid_ = false;
    std::optional<Invoice> refInvoice_;
    std::vector<LineItem> refInvoiceLines_;
    std::int64_t refInvoiceCancelled_ = 0;
    std::string newDocId_;

    // No reference invoice, and so none of its lines.
    void forgetRefInvoice();
    std::variant<EditorOutcome, NoteDraft> snapshot(bool forPosting);
    std::optional<std::string> firstRefusal(bool forPosting, const std::string& storedStatus) const;
};

}  // namespace qv
