#pragma once

#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "domain/BankAccount.h"
#include "domain/Company.h"
#include "domain/DocumentAmounts.h"
#include "domain/Item.h"
#include "domain/LineItem.h"
#include "domain/Party.h"
#include "domain/ScreenMode.h"
#include "domain/TextUtil.h"
#include "domain/documents/DocumentTotals.h"
#include "services/documents/DocumentParty.h"
#include "services/documents/DocumentTotalsReadout.h"
#include "services/documents/EditorOutcome.h"
#include "services/documents/ItemRow.h"
#include "services/documents/PartyBinding.h"
#include "services/documents/SaveResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class ConfigService;

// What every document editor holds, whatever its document: how it was opened, the header texts
// (reference, dates, notes, payment mode, amount received), the parties and the place of supply they
// decide, the lines and the item entry row, round-off and "fully paid", and the totals worked out
// from the lines at every read. An editor (invoice, note, ...) holds one and keeps only what is its
// document's own; the shared editor widgets bind to it.
//
// Threading: the core belongs to the UI thread, as the editor holding it does.
class DocumentEditorCore : public DocumentTotalsReadout<DocumentEditorCore> {
public:
    // Where documents differ in the parts they share.
    struct Rules {
        // The round-off switch of a new document.
        bool roundOffByDefault = false;
        // The entry row takes the discount of a picked item or line, and a line taken back for
        // changing is named by its id; without, the row leaves the discount alone and names the
        // line by its position.
        bool entryDiscount = true;
        // While fully paid, the received text follows the payable amount of a stored document too,
        // not only of a new one.
        bool storedFollowsPayable = true;
    };

    // A new document (`stored` empty) is dated now and due after the company's credit period; a
    // stored one ships to a different party when its two party ids differ.
    template <class Doc>
    DocumentEditorCore(Company company, const std::optional<Doc>& stored, bool readOnly, ScreenMode mode,
                       const ConfigService& config, Rules rules)
        : DocumentEditorCore(std::move(company), stored.has_value(), readOnly, mode, config, rules) {
        // A document with one party (a challan's consignee) has no second one to ship to.
        if constexpr (requires { stored->shipPartyId; }) {
            if (stored && stored->partyId != stored->shipPartyId) parties_.setShipToDifferentParty(true);
        }
    }

    // ---- how the editor was opened
    const Company& company() const { return company_; }
    bool readOnly() const { return readOnly_; }
    ScreenMode mode() const { return mode_; }
    const ConfigService& config() const { return config_; }
    // A company with a valid GSTIN: only its documents show GST rates, the inter-state switch and
    // the tax rows.
    bool isRegisteredCompany() const;

    // The id a new document is stored under, the same at every save.
    const std::string& newDocId() const { return newDocId_; }

    // ---- header fields, as the screen's fields hold them (money as rupee text)
    std::string refNo{};
    std::int64_t docDate = 0;
    std::int64_t dueDate = 0;
    std::string notes{};
    std::string received{};
    std::string paymentMode = "Cash";
    std::vector<LineItem> lines{};
    ItemRow row{};
    std::optional<BankAccount> primaryBank{};
    bool loading = true;
    bool saving = false;
    // The refusal of the document's date by its last save or post, shown under the date field;
    // empty when none.
    std::string dateError{};

    // ---- opening a stored document
    // A stored document's header as the editor shows it, whatever its columns are called.
    struct StoredHeader {
        std::string refNo{};
        std::int64_t docDate = 0;
        std::int64_t dueDate = 0;
        std::optional<std::string> notes{};
        std::optional<std::string> paymentMode{};
        bool fullyPaid = false;
        std::int64_t roundOffPaise = 0;
    };
    // Its header and lines; round-off switched on when it stored one, so saving again keeps the
    // payable it had. The parties are restoreParties'.
    void restoreHeader(const StoredHeader& header, const std::vector<LineItem>& storedLines);
    // Its reference, dates, notes, payment mode, parties (see PartyBinding::restoreFrom) and lines;
    // fully paid when its payment reaches `paidInFullAt` (at least 1 paisa).
    template <class Doc>
    void restore(const Doc& doc, const std::optional<Party>& party, const std::vector<LineItem>& storedLines,
                 std::int64_t paidInFullAt) {
        restoreParties(doc, party);
        restoreHeader({doc.referenceNo.value_or(""), doc.docDate, doc.dueDate, doc.notes, doc.paymentMode,
                       paidInFullAt >= 1 && doc.paymentPaise >= paidInFullAt, doc.roundOffPaise},
                      storedLines);
    }
    // Opening is over: a fully paid document's received text follows its payable; `loading` ends,
    // and what the editor holds now is what leaving it would keep.
    void opened();

    // ---- unsaved input
    // True while the editor holds input that opening or the last save did not: a changed header
    // field, party, line, switch or a half-typed item entry. Never while loading or read-only.
    bool hasUnsavedInput() const;
    // A save or post went through: what the editor holds is stored.
    void markSaved();
    // A save or post came back: saving is over and a refused date goes to `dateError`. Returns what
    // is left to show: nothing beside a refused date, whose field tells it.
    EditorOutcome saveEnded(const SaveResult& result);
    // A save or post that failed after the server issued a number leaves the number with the
    // editor, to be stored at the next attempt rather than another spent. It belongs to the
    // financial year of the date it was issued for: true once the document's date has left that
    // year, when the document gives the number up and is numbered by its new date (that year's
    // counter never gave it, and would give it again to a document of its own). A number stored
    // with the document is its row's, which keeps its year.
    bool keptNumberLeftItsYear() const;

    // ---- totals, worked out from the lines at every read
    DocumentTotals totals() const;
    // Each figure alone (subtotalPaise() .. payableAmountPaise()) is read through DocumentTotalsReadout.

    bool roundOffEnabled() const { return roundOffEnabled_; }
    bool fullyPaid() const { return fullyPaid_; }
    void setRoundOffEnabled(bool enabled);
    void setFullyPaid(bool fullyPaid);
    // While fully paid, the received text follows the payable amount (see Rules).
    void updateAmountReceivedIfFully();

    // ---- parties and place of supply
    const PartyBinding& parties() const { return parties_; }
    bool isInterState() const { return parties_.isInterState(); }
    const std::optional<std::string>& placeOfSupply() const { return parties_.placeOfSupply(); }
    bool isCashBillParty() const { return parties_.bill().isCash; }
    // A picked billing party; the cash party makes the document fully paid.
    void bindBillParty(const Party& party);
    void bindShipParty(const Party& party);
    void setBillingField(PartyBinding::Field field, const std::string& text);
    void setShippingField(PartyBinding::Field field, const std::string& text);
    void setShipToDifferentParty(bool different);
    void clearParty();
    // Another document's stored parties as it stored them (its place of supply and tax side too);
    // the lines are the caller's to replace.
    template <class Doc>
    void restoreParties(const Doc& doc, const std::optional<Party>& party) {
        parties_.restoreFrom(doc, party);
    }
    // Another document's party copies with the place of supply and tax side it was made for, keeping
    // this one's choice of shipping party; the lines are the caller's to replace.
    void copyParties(const DocumentParty& bill, const DocumentParty& ship, const std::optional<Party>& party,
                     const std::optional<std::string>& placeOfSupply, bool interState);
    // "Please select billing party" or "Please select shipping party" while one the document needs
    // is not picked; nothing once both are.
    std::optional<std::string> missingParty() const;

    // ---- item entry row
    // Fills the row from a picked item: quantity 1, its base unit and sale price (and discount, see
    // Rules).
    void pickItem(const Item& item);
    // The line at `index` into the row for changing; nothing for an index out of range.
    void editItem(std::size_t index);
    void removeItem(std::size_t index);
    void clearItem() { row.clearItem(); }
    // A line went in: the row clears and a fully paid document's received text follows the new total.
    EditorOutcome lineEntered();

    // ---- storing
    // What every document record takes from its editor whatever its columns are called: its
    // parties, the figures of its totals, payment mode, place of supply and the device.
    template <class Doc>
    void storeFiguresInto(Doc& record) const {
        const DocumentTotals t = totals();
        parties_.bill().trimmed().storeAsBilling(record);
        parties_.ship().trimmed().storeAsShipping(record);
        storeAmountsInto(record, t);
        record.roundOffPaise = t.roundOffPaise;
        record.grandTotalPaise = t.grandTotalPaise;
        record.payableAmountPaise = t.payableAmountPaise;
        record.paymentMode = paymentMode;
        record.placeOfSupply = parties_.placeOfSupply();
        record.deviceId = DeviceContext::deviceId();
    }
    // The columns every document named like an invoice takes from its editor alike: its id (the
    // stored one's, else newDocId()), reference, dates and when it was made, with the figures above.
    template <class Doc>
    void storeInto(Doc& record, const std::optional<Doc>& stored) const {
        storeFiguresInto(record);
        record.docId = stored ? stored->docId : newDocId_;
        record.referenceNo = std::string(TextUtil::trim(refNo));
        record.docDate = docDate;
        record.dueDate = dueDate;
        record.createdAt = stored ? stored->createdAt : Clock::now();
    }

    // The figures every document stores alike (subtotal, discount, taxable amount and taxes) from
    // the totals `t` worked out for it.
    static void storeAmountsInto(DocumentAmounts& record, const DocumentTotals& t);

private:
    // What the user can change, compared whole to tell unsaved input.
    struct Input {
        std::string refNo, notes, received, paymentMode;
        std::int64_t docDate = 0, dueDate = 0;
        std::vector<LineItem> lines;
        std::optional<std::string> rowItemId;
        std::string rowQty, rowDiscount, rowRate;
        DocumentParty bill, ship;
        bool shipToDifferent = false, roundOff = false, fullyPaid = false;
        bool operator==(const Input&) const = default;
    };

    Company company_;
    bool stored_ = false;
    bool readOnly_ = false;
    ScreenMode mode_;
    const ConfigService& config_;
    Rules rules_;
    PartyBinding parties_;
    bool roundOffEnabled_ = false;
    bool fullyPaid_ = false;
    std::string newDocId_;  // the id a new document is stored under, the same at every save
    std::optional<std::int64_t> keptNumberFor_;  // the date a number kept from a failed save was issued for
    Input savedInput_;

    Input input() const;

    DocumentEditorCore(Company company, bool stored, bool readOnly, ScreenMode mode, const ConfigService& config,
                       Rules rules);
};

}  // namespace qv
