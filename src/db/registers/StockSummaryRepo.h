#pragma once

#include "base/Json.h"
#include "db/NamePageKey.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The stock summary: every item of the company with what its movements add up to since they
// began. Quantities are summed exactly as decimals (never through floating point) and come back
// as their plain decimal text ("12.5", "-2", "0"). Database failures reach the caller.
class StockSummaryRepo {
public:
    // One row per item, by item name as plain text then id: item_id, itemName, hsn, unit,
    // category, openingQty ("STOCK"), adjQty ("STOCK_ADJ", signed), purchasedQty ("PURCHASE",
    // "CREDIT_NOTE", "INWARD"), soldQty ("SALE", "DEBIT_NOTE", "OUTWARD" as goods gone out, less
    // what came back when a challan was saved again or deleted), closingQty (all movements), rate
    // (the unit rate of the item's latest movement; 0 without one) and stockValue (the sum of the
    // movements' values, paise). Closing is always opening + purchased - sold + adjusted. With a
    // page size, at most that many items after `after` (from the first when absent); without one,
    // every item.
    static std::vector<Json> getRows(const std::string& companyId, std::optional<int> pageSize = {},
                                     const std::optional<NamePageKey>& after = {});
};

}  // namespace qv
