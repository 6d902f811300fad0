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
#include "domain/documents/LineEntry.h"
#include "services/documents/DocumentEditorCore.h"
#include "services/documents/DocumentOpening.h"
#include "services/documents/EditorOutcome.h"
#include "services/documents/ItemEntryFlow.h"
#include "services/documents/OrderReference.h"
#include "services/invoices/InvoiceDraft.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qv {

class ConfigService;

// The sale and purchase invoice editor without its widgets. What every document editor shares
// (parties, lines and the entry row, round-off, payment, totals) is its DocumentEditorCore; the
// invoice's own are its number, the stock checks of line entry, the order reference, and saving
// and posting.
//
// Threading: the editor belongs to the UI thread. Every action that reads the database or asks the
// server comes in three steps: `begin...` on the UI thread (checks and a snapshot), a static
// `read...` or a job (`InvoiceSaving`, `InvoicePosting`) on a worker, `finish...`/`apply...` back on
// the UI thread. The one-call forms (`load`, `addOrUpdateItem`, `saveInvoice`, `markAsPosted`) run
// the three steps on the calling thread.
class InvoiceEditor {
public:
    // What opening reads: the bank and, for a stored invoice, its party and lines.
    using Loaded = DocumentOpening::Read;
    using ItemEntryRequest = ItemEntryFlow::Request;
    using ItemFacts = ItemEntryFlow::Facts;
    // What an order number typed into the reference field found.
    using OrderLookup = OrderReference::Lookup;

    InvoiceEditor(Company company, std::optional<Invoice> invoice, std::string docType, bool readOnly,
                  ScreenMode mode);
    InvoiceEditor(Company company, std::optional<Invoice> invoice, std::string docType, bool readOnly,
                  ScreenMode mode, const ConfigService& config);

    DocumentEditorCore& core() { return core_; }
    const DocumentEditorCore& core() const { return core_; }

    // ---- opening
    // "Purchase" for "PURCHASE", "Invoice" for anything else.
    static std::string resolveLabel(const std::string& docType);
    // The bank and, for a stored invoice, its party and lines; failures are logged and leave
    // the part out (an invoice whose lines cannot be read opens without lines).
    static Loaded read(const Company& company, const std::optional<Invoice>& invoice);
    // Fills the editor from what was read; `loading` ends.
    void apply(const Loaded& loaded);
    void load();

    const std::optional<Invoice>& invoice() const { return invoice_; }
    const std::string& docType() const { return docType_; }
    const std::string& docLabel() const { return docLabel_; }
    // The invoice was opened as a posted one.
    bool isPosted() const;
    // "Supplier" for a purchase, "Customer" otherwise: the parties the search sheets offer.
    std::string partyType() const;

    // The number field's text.
    std::string docNumber{};

    // ---- line entry (the row is the core's; see ItemEntryFlow)
    // As posting holds the lines (InvoicePosting::stockRules).
    ItemEntryFlow::StockRules stockRules() const;
    EditorOutcome addOrUpdateItem(const ConfirmQuestion& confirm);

    // ---- order reference
    // The order an invoice dated `docDate` names by `text` (see OrderReference::read).
    static OrderLookup readOrder(const std::string& text, const Company& company,
                                 const std::string& docType, std::int64_t docDate);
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
    std::optional<Invoice> invoice_;
    std::string docType_;
    std::string docLabel_;
    DocumentEditorCore core_;

    std::variant<EditorOutcome, InvoiceDraft> snapshot(const char* failurePrefix);
};

}  // namespace qv
