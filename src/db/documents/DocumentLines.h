#pragma once

#include "domain/LineItem.h"

#include <string>
#include <vector>

namespace qv {

class Txn;

// The lines of every document (invoices, notes, orders, quotations/proformas and challans), kept
// under the document's id and type. Writes run on the caller's transaction together with the
// document's own row, so a document is never stored without its lines.
class DocumentLines {
public:
    // The live lines of the document, on the shared connection or on the caller's transaction.
    static std::vector<LineItem> getLineItems(const std::string& docId, const std::string& docType,
                                              const std::string& companyId);
    static std::vector<LineItem> getLineItemsByTxn(Txn& txn, const std::string& docId, const std::string& docType,
                                                   const std::string& companyId);

    // Stores the lines under the document, each with a new id; fails with "Line items cannot be
    // empty" for no lines, and with "Amount is too large" ("Quantity is too large") for a line
    // beyond the ceiling.
    static void insertLineItems(Txn& txn, const std::string& docId, const std::string& docType,
                                const std::vector<LineItem>& lines);
    static void deleteLineItems(Txn& txn, const std::string& docId, const std::string& docType,
                                const std::string& companyId);
};

}  // namespace qv
