#pragma once

#include "base/Json.h"
#include "db/PageKey.h"
#include "domain/Invoice.h"
#include "domain/TransactionType.h"
#include "services/lists/PageFetch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What the invoice list decides apart from its widgets: its texts, the pages (by key, newest
// first) and searches of the selected year, each invoice's payment and return status, which
// menu entries an invoice offers and the delete question.
class InvoiceListState {
public:
    static constexpr int kPageSize = 5;
    static constexpr int kSearchDebounceMs = 400;
    // The key a row of a page carries with its payment status.
    static constexpr const char* kPaymentStatusKey = "payment_status";

    struct Menu {
        bool edit = false;
        bool remove = false;
        bool convertToReturn = false;
    };

    InvoiceListState(std::string docType, std::string companyId);

    const std::string& docType() const { return docType_; }
    const std::string& companyId() const { return companyId_; }
    std::string title() const;
    std::string searchHint() const { return "Search " + title(); }
    std::string addLabel() const { return "+ ADD " + docType_; }
    std::string emptyText() const { return "No " + title() + " Found"; }
    std::string endText() const { return "No more " + title() + "s"; }
    // The note that returns this list's invoices, and the kind of party they are made out to.
    std::string noteType() const { return docType_ == TransactionType::purchase ? "DEBIT_NOTE" : "CREDIT_NOTE"; }
    std::string partyType() const { return docType_ == TransactionType::purchase ? "Supplier" : "Customer"; }

    // The year's invoices page by page (run on a worker), each row with its payment status. The
    // year is the one selected now; without one every page fails.
    PageFetch pages() const;
    // One page of that list: the invoices of the year after `after` (the first when none), as
    // rows with their payment status. Runs on a worker.
    std::vector<Json> page(const std::string& fyId, const std::optional<PageKey>& after) const;
    // The pages (by key, newest first, each row with its payment status) of the invoices a
    // settled search text finds; nothing (show every loaded invoice) when blank.
    std::optional<PageFetch> search(const std::string& text) const;
    // One page of that search: the invoices of the year holding `trimmed` after `after` (the
    // first when none). Runs on a worker.
    std::vector<Json> searchPage(const std::string& trimmed, const std::string& fyId,
                                 const std::optional<PageKey>& after) const;

    // The payment chip of a posted invoice, read from the books ("UNKNOWN" when they cannot be read).
    static std::string verifyStatus(const Invoice& invoice, const std::string& docType, const std::string& companyId,
                                    const std::string& fyId, std::int64_t nowMs);
    // Overdue only once the due date's whole local day has passed: nothing is overdue on its due day.
    static bool isOverdue(std::int64_t nowMs, std::int64_t dueDate);
    // "Fully Returned", "Partially Returned" or "No Return", from the posted notes against the invoice.
    static std::string verifyReturn(const Invoice& invoice, const std::string& docType, const std::string& companyId);

    // The rule behind the payment chip: `outstanding` is the debits less credits on the party's
    // account for this invoice (a sale books its payable as a debit, a purchase as a credit).
    static std::string paymentStatus(bool sale, std::int64_t payable, std::int64_t outstanding, bool overdue,
                                     const std::string& returnStatus);
    static std::string returnStatus(std::int64_t returned, std::int64_t payable);
    // The chip colour that carries a status's meaning.
    static std::uint32_t chipColour(const std::string& status);

    static Menu menuOf(const Invoice& invoice);
    static std::string deleteQuestion(const Invoice& invoice);
    // Party name, and the number in brackets once the invoice has one.
    static std::string cardTitle(const Invoice& invoice);

private:
    std::vector<Json> rowsOf(const std::vector<Invoice>& invoices, const std::string& fyId) const;

    std::string docType_;
    std::string companyId_;
};

}  // namespace qv
