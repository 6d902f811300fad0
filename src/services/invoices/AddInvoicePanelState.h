#pragma once

#include "base/Decimal.h"
#include "domain/BankAccount.h"
#include "domain/Company.h"
#include "domain/Invoice.h"
#include "domain/Item.h"
#include "domain/LineItem.h"
#include "domain/Order.h"
#include "domain/Party.h"
#include "domain/ScreenMode.h"
#include "domain/documents/DocumentTotals.h"
#include "domain/documents/LineEntry.h"
#include "services/documents/DocumentTotalsReadout.h"
#include "services/documents/EditorOutcome.h"
#include "services/documents/ItemRow.h"
#include "services/documents/PartyBinding.h"
#include "services/invoices/InvoiceDraft.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qv {

class ConfigService;

// The sale and purchase invoice editor without its widgets: the document it holds (header,
// parties, lines, switches), its totals, line entry, and saving and posting.
//
// Threading: the state belongs to the UI thread. Every action that reads the database or asks the
// server comes in three steps: `begin...` on the UI thread (checks and a snapshot), a static
// `read...` or a job (`InvoiceSaving`, `InvoicePosting`) on a worker, `finish...`/`apply...` back on
// the UI thread. The one-call forms (`load`, `addOrUpdateItem`, `saveInvoice`, `markAsPosted`) run
// the three steps on the calling thread.
class AddInvoicePanelState : public DocumentTotalsReadout<AddInvoicePanelState> {
public:
    static constexpr const char* kSelectItem = "Select item from dropdown";
    static constexpr const char* kCompanyNotLoaded = "Company not loaded";
    static constexpr const char* kInvalidQuantity = "Invalid quantity";
    static constexpr const char* kSelectUnit = "Select unit";
    static constexpr const char* kInsufficientStock = "Insufficient stock";
    static constexpr const char* kMinStockTitle = "Warning! Stock reaches minimum threshold";

    // What opening a stored invoice reads.
    struct Loaded {
        std::optional<BankAccount> primaryBank{};
        std::optional<Party> party{};  // the billing party, when it can still be read
        std::vector<LineItem> lines{};
    };
    // An item entry that passed the row's checks, with the texts read.
    struct ItemEntryRequest {
        std::string itemId{};
        std::string companyId{};
        LineEntry::Entry entry{};
    };
    struct ItemFacts {
        std::optional<Item> item{};
        Decimal availableStock{};  // base units
    };
    // What an order number typed into the reference field found.
    struct OrderLookup {
        std::string text{};  // the reference looked up
        std::optional<Order> order{};
        std::optional<Party> party{};
        std::vector<LineItem> lines{};
    };

    AddInvoicePanelState(Company company, std::optional<Invoice> invoice, std::string docType,
                         bool readOnly, ScreenMode mode);
    AddInvoicePanelState(Company company, std::optional<Invoice> invoice, std::string docType,
                         bool readOnly, ScreenMode mode, const ConfigService& config);

    // ---- opening
    // "Purchase" for "PURCHASE", "Invoice" for anything else.
    static std::string resolveLabel(const std::string& docType);
    // The bank and, for a stored invoice, its party and lines; failures are logged and leave
    // the part out (an invoice whose lines cannot be read opens without lines).
    static Loaded read(const Company& company, const std::optional<Invoice>& invoice);
    // Fills the editor from what was read; `loading` ends.
    void apply(const Loaded& loaded);
    void load();

    const Company& company() const { return company_; }
    const std::optional<Invoice>& invoice() const { return invoice_; }
    const std::string& docType() const { return docType_; }
    bool readOnly() const { return readOnly_; }
    ScreenMode mode() const { return mode_; }
    const std::string& docLabel() const { return docLabel_; }
    // The invoice was opened as a posted one.
    bool isPosted() const;
    // A company with a valid GSTIN: only its documents show GST rates, the inter-state switch and
    // the tax rows.
    bool isRegisteredCompany() const;
    // "Supplier" for a purchase, "Customer" otherwise: the parties the search sheets offer.
    std::string partyType() const;

    // ---- header fields, as the screen's fields hold them (money as rupee text)
    std::string docNumber{};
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

    // ---- totals, worked out from the lines at every read
    DocumentTotals totals() const;
    // Each figure alone (subtotalPaise() .. payableAmountPaise()) is read through DocumentTotalsReadout.

    bool roundOffEnabled() const { return roundOffEnabled_; }
    bool fullyPaid() const { return fullyPaid_; }
    void setRoundOffEnabled(bool enabled);
    void setFullyPaid(bool fullyPaid);
    // While fully paid, the received text follows the payable amount.
    void updateAmountReceivedIfFully();

    // ---- parties and place of supply
    const PartyBinding& parties() const { return parties_; }
    bool isInterState() const { return parties_.isInterState(); }
    const std::optional<std::string>& placeOfSupply() const { return parties_.placeOfSupply(); }
    bool isCashBillParty() const { return parties_.bill().isCash; }
    // A picked billing party; the cash party makes the invoice fully paid.
    void bindBillParty(const Party& party);
    void bindShipParty(const Party& party);
    void setBillingField(PartyBinding::Field field, const std::string& text);
    void setShippingField(PartyBinding::Field field, const std::string& text);
    void setShipToDifferentParty(bool different);

    // ---- item row
    // Fills the row from a picked item: quantity 1, its base unit, discount and sale price.
    void pickItem(const Item& item);
    // The row's checks (field messages, then item, company, quantity, unit); a refusal changes
    // nothing else.
    std::variant<EditorOutcome, ItemEntryRequest> beginItemEntry();
    static ItemFacts readItemFacts(const ItemEntryRequest& request);
    // Stock check and the minimum-stock question, then the lines go in and the row clears.
    EditorOutcome finishItemEntry(const ItemEntryRequest& request, const ItemFacts& facts,
                                  const ConfirmQuestion& confirm);
    EditorOutcome addOrUpdateItem(const ConfirmQuestion& confirm);
    // The line at `index` into the row for changing; nothing for an index out of range.
    void editItem(std::size_t index);
    void removeItem(std::size_t index);
    void clearItem() { row.clearItem(); }

    // ---- order reference
    static OrderLookup readOrder(const std::string& text, const Company& company,
                                 const std::string& docType);
    // Takes the order's parties, advance and lines, only while the reference still holds the
    // text looked up; a number that names no order leaves everything as it is.
    void applyOrderLookup(const OrderLookup& lookup);

    // ---- saving and posting
    // The record the editor stands for, with that received amount, year and company.
    Invoice buildInvoice(std::int64_t receivedPaise, const std::string& fyId,
                         const std::string& companyId) const;
    std::variant<EditorOutcome, InvoiceDraft> beginSave();
    std::variant<EditorOutcome, InvoiceDraft> beginPost(const std::string& storedStatus);
    // Takes the action's result back: a number issued stays in the number field; busy ends.
    EditorOutcome finish(const InvoiceActionResult& result);
    EditorOutcome saveInvoice(const ConfirmQuestion& confirm);
    EditorOutcome markAsPosted(const std::string& storedStatus, const ConfirmQuestion& confirm);

private:
    Company company_;
    std::optional<Invoice> invoice_;
    std::string docType_;
    bool readOnly_ = false;
    ScreenMode mode_;
    const ConfigService& config_;
    std::string docLabel_;
    PartyBinding parties_;
    bool roundOffEnabled_ = false;
    bool fullyPaid_ = false;
    std::string newDocId_;  // the id a new invoice is stored under, the same at every save

    bool cessApplicable() const;
    std::variant<EditorOutcome, InvoiceDraft> snapshot(const char* failurePrefix);
};

}  // namespace qv
