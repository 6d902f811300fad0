#pragma once

#include "domain/LineItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Txn;

// Writes the stock movements of a posted document and values exactly those movements. Document
// numbers repeat across financial years, so movements found by number alone could belong to an
// older document of the same number.
class StockPosting {
public:
    // Writes the movements of `lines` for a document of `docType` ("SALE", "PURCHASE",
    // "CREDIT_NOTE", "DEBIT_NOTE", "INWARD", "OUTWARD"; any other writes none) on `txn`; lines it
    // cannot use are skipped. The movements are dated `dated`, now when none, and stamped `at`
    // (the instant of the save that writes them), now when none. Returns the sum of the signed
    // amounts it wrote.
    static std::int64_t updateStockTransaction(Txn& txn, const std::vector<LineItem>& lines,
                                               const std::string& docType, const std::string& companyId,
                                               const std::string& reference,
                                               std::optional<std::int64_t> dated = std::nullopt,
                                               std::optional<std::int64_t> at = std::nullopt);

    // The same movements; the absolute value of the amounts this call wrote, so a posting can
    // value exactly its own movements.
    static std::int64_t post(Txn& txn, const std::vector<LineItem>& lines,
                             const std::string& docType, const std::string& companyId,
                             const std::string& reference);
};

}  // namespace qv
