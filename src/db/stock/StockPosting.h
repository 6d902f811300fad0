#pragma once

#include "domain/LineItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class Txn;

// Writes the stock movements of a posted document and values exactly those movements. Document
// numbers repeat across financial years, so movements found by number alone could belong to an
// older document of the same number.
class StockPosting {
public:
    // The movements of `lines` (ItemRepo::updateStockTransaction) on `txn`; the absolute value of
    // the amounts of the movements this call wrote.
    static std::int64_t post(Txn& txn, const std::vector<LineItem>& lines,
                             const std::string& docType, const std::string& companyId,
                             const std::string& reference);
};

}  // namespace qv
