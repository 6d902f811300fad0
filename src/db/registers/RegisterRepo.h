#pragma once

#include "base/Json.h"
#include "db/registers/RegisterKey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The sales and purchase registers: the posted invoices (not cancelled) and the posted notes of
// that side in a period of a financial year, and the whole period's summary. The period runs
// from the start of the day of `fromMs` to the end of the day of `toMs`. Database failures reach
// the caller, so a screen never shows an empty register for a failed read.
class RegisterRepo {
public:
    enum class Side { Sales, Purchase };

    // Register rows in date order, then number as text, then id: docDate, docNumber, docType,
    // customerName (sales) or supplierName (purchase), grossAmount, discountAmount, taxableAmount,
    // cgst, sgst, igst, roundOff, totalAmount, and docId. A credit note's amounts are negated on
    // the sales side; on the purchase side a debit note (goods back to the supplier) is negated,
    // so every amount carries the sign of its party leg. With a page size, at most that many rows
    // after `after` (from the start when absent), read through the register index in its order;
    // without one, every row of the period.
    static std::vector<Json> getRows(Side side, const std::string& companyId, const std::string& fyId,
                                     std::int64_t fromMs, std::int64_t toMs, std::optional<int> pageSize = {},
                                     const std::optional<RegisterKey>& after = {});

    // totalCount (documents of the period), grossSales or grossPurchase (invoices' payable total),
    // creditAmount and debitAmount (the notes' payable totals, positive), and the signed totals of
    // the rows' taxable value (taxableTotal) and tax with cess (taxTotal).
    static Json getSummary(Side side, const std::string& companyId, const std::string& fyId, std::int64_t fromMs,
                           std::int64_t toMs);

    // The party column's key: "customerName" or "supplierName".
    static const char* partyKey(Side side);
};

}  // namespace qv
