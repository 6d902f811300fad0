#pragma once

#include "base/Json.h"
#include "db/partybooks/OutstandingKey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Receivables and payables at the end of a day: each live party of the company whose own account
// carries a debit (receivable) or a credit (payable) balance from the year's live vouchers dated
// up to the end of the as-on day. Balances come from the year's running totals less the vouchers
// after the day (LegTotals), so a page costs the same at any depth. Database failures reach the
// caller.
class OutstandingRepo {
public:
    // Rows: party_id, party_name, party_mobile, party_gstin and amount (debits less credits,
    // paise; above 0 here), by amount descending then party id. With a page size, at most that
    // many rows after `after`; without one, every party.
    static std::vector<Json> getCustomerReceivables(const std::string& companyId, const std::string& fyId,
                                                    std::int64_t asOnMs, std::optional<int> pageSize = {},
                                                    const std::optional<OutstandingKey>& after = {});
    // The same for balances below 0 (amounts negative), in the same order, so the smallest debt
    // comes first.
    static std::vector<Json> getSupplierPayables(const std::string& companyId, const std::string& fyId,
                                                 std::int64_t asOnMs, std::optional<int> pageSize = {},
                                                 const std::optional<OutstandingKey>& after = {});

    static OutstandingKey keyAfter(const Json& row);
};

}  // namespace qv
