#pragma once

#include "base/Json.h"
#include "domain/ProfitLossReport.h"

#include <cstdint>
#include <string>

namespace qv {

// The financial statements of a company's year: trial balance, balance sheet and profit and
// loss, read from the year's running account totals (`AccountMovements`). Amounts are paise. An
// as-on date counts every voucher of the year up to the end of its day; a period runs from the
// start of its first day to the end of its last. Database failures reach the caller.
class StatementRepo {
public:
    // {"rows": [{accountId, accountType, accountName, debit_paise, credit_paise}], "totalDebit",
    // "totalCredit"}: one row per account whose debits and credits differ, by type then name, with
    // the net on its own side and 0 on the other.
    static Json getTrialBalanceData(std::int64_t asOnMs, const std::string& companyId, const std::string& fyId);

    // {"assets", "liabilities", "equity": [{account, balance}], "summary": {totalAssets,
    // totalLiabilities, totalEquity, difference, balanced}}: accounts with a non-zero balance by
    // name; an asset's balance is debits less credits, a liability's or equity's the reverse.
    // `difference` (assets less liabilities and equity) is the profit not yet closed into equity.
    static Json getBalanceSheetData(std::int64_t asOnMs, const std::string& companyId, const std::string& fyId);

    // Income, cost of goods sold and expenses of the period, each account netted: an income
    // account counts credits less debits, an expense account debits less credits, so returns and
    // reversals reduce what they reverse. Adjustment accounts (round-off, stock and sale or
    // purchase adjustments) count as income when they net to a credit and as expenses otherwise,
    // so the net profit equals the balance sheet's unclosed profit for the same span. Accounts
    // without movements in the period are left out.
    static ProfitLossReport getProfitLossData(const std::string& companyId, std::int64_t fromMs,
                                              const std::string& fyId, std::int64_t toMs);
};

}  // namespace qv
