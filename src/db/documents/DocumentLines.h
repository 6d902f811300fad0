#pragma once

#include "domain/LineItem.h"

#include <cstdint>
#include <optional>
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

    // Stores the lines under the document, each with a new id, all stamped `at` (the instant of
    // the save that writes them; now when none), so the save can be known by its rows on every
    // machine, and names that save on the document's row; fails with "Line items cannot be
    // empty" for no lines, and with "Amount is too large" ("Quantity is too large") for a line
    // beyond the ceiling.
    static void insertLineItems(Txn& txn, const std::string& docId, const std::string& docType,
                                const std::vector<LineItem>& lines, std::optional<std::int64_t> at = std::nullopt);
    // Marks the document's live lines deleted. Each keeps the machine that wrote it, so the save
    // it belonged to is still known should that save be the one the document keeps.
    static void deleteLineItems(Txn& txn, const std::string& docId, const std::string& docType,
                                const std::string& companyId);
};

}  // namespace qv
