#pragma once

#include "base/Json.h"
#include "db/PageKey.h"
#include "db/Txn.h"
#include "domain/Invoice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Sale and purchase invoice headers, and the e-invoice rows the server returns for them. Line
// items are the callers' (DocumentLines), written in the same transaction as the header. Operations
// without a Txn run on the shared connection and must not be called inside an open transaction.
class InvoiceRepo {
public:
    // One page (5 rows, page 0 first) of the year's live invoices of the type, newest first.
    static std::vector<Invoice> getAllByOffset(const std::string& docType, const std::string& fyId,
                                               const std::string& companyId, std::int64_t page);
    // The same list paged by key: the page after the invoice `after` names (the first page when
    // none), at the same cost at any depth. The next key is the last invoice's date and id.
    static std::vector<Invoice> getPageAfter(const std::string& docType, const std::string& fyId,
                                             const std::string& companyId, const std::optional<PageKey>& after);
    // One page of the live invoices of the type and year whose number, party name or status
    // contains the text, in the list's order (newest first), after the invoice `after` names (the
    // first page when none). Found through indexes, a page costs about the same in any book.
    static std::vector<Invoice> searchInvoices(const std::string& text, const std::string& docType,
                                               const std::string& fyId, const std::string& companyId,
                                               const std::optional<PageKey>& after);
    // A live invoice of any type with that number.
    // Numbers restart each financial year: a number names an invoice only within its year.
    static std::optional<Invoice> getInvoiceByNumber(const std::string& docNumber, const std::string& fyId,
                                                     const std::string& companyId);
    static std::optional<Invoice> getInvoiceById(const std::string& docId, const std::string& companyId);
    static std::optional<Invoice> getInvoiceByRefNumber(const std::string& referenceNo, const std::string& docType,
                                                        const std::string& companyId);
    // Whether a live invoice of the type already carries the number.
    static bool checkOrderExists(const std::string& docType, const std::string& docNumber,
                                 const std::string& companyId);

    // Inserts the invoice, or overwrites the row that already has its doc_id. The caller marks.
    static void addInvoice(Txn& txn, const Invoice& invoice);
    // Rewrites a live draft's editable columns; a row that is no longer a draft, or is deleted,
    // stays as it is. The caller marks. A numbered draft's date outside the year of its number is
    // refused first (NumberYear::Refusal).
    static void updateInvoice(Txn& txn, const Invoice& invoice, const std::string& companyId);
    // Gives the company's live draft `docId` the number issued for it while it has none: the draft
    // update leaves the number alone, so a number issued at a later save (a draft whose party
    // became the cash party) would otherwise never reach the row. A numbered or posted row keeps
    // its own. The caller marks.
    static void setDraftNumberIfNone(Txn& txn, const std::string& docId, const std::string& docNumber,
                                     const std::string& companyId);
    // Turns the draft into "POSTED" under its final number and marks the company; a row that is
    // no longer a draft stays as it is.
    static void updateInvoiceStatusAndDoc(Txn& txn, const Invoice& invoice, const std::string& docNumber,
                                          const std::string& companyId);
    // Soft delete; marks the company. Returns the rows changed (0 or 1).
    static std::int64_t deleteInvoice(const std::string& docId, const std::string& companyId);

    // The live e-invoice row of the document, as a column map.
    static std::optional<Json> loadEinvoice(const std::string& docId, const std::string& companyId);
    // Stores the server's row, replacing a row with the same einvoice_id or irn.
    static void saveEinvoice(const Json& row);
    // Copies status, cancelled_at, cancel_reason, sync_version and updated_at from the server's
    // reply onto the company's rows with that IRN.
    static void updateEinvoiceStatus(const Json& reply, const std::string& companyId, const std::string& irn);
};

}  // namespace qv
