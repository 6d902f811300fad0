#pragma once

#include "base/Json.h"
#include "domain/ProfitLossReport.h"

#include <cstdint>
#include <string>

namespace qv {

// The financial statements of a company's year: trial balance, balance sheet and profit and
// loss, read from the running account totals (`AccountMovements`). Amounts are paise. An as-on
// date counts every voucher up to the end of its day: asset, liability and equity accounts over
// every year, income and expense within the year, the earlier years' profit as one equity figure
// ("Profit of earlier years"). A period runs from the start of its first day to the end of its
// last. Database failures reach the caller.
class StatementRepo {
public:
    // {"rows": [{accountId, accountType, accountName, debit_paise, credit_paise}], "totalDebit",
    // "totalCredit"}: one row per account whose debits and credits differ, by type then name, with
    // the net on its own side and 0 on the other, then the earlier years' profit (an Equity row
    // without an account id) when it is not zero.
    static Json getTrialBalanceData(std::int64_t asOnMs, const std::string& companyId, const std::string& fyId);

    // {"assets", "liabilities", "equity": [{account, balance}], "summary": {totalAssets,
    // totalLiabilities, totalEquity, difference, balanced}}: accounts with a non-zero balance by
    // name; an asset's balance is debits less credits, a liability's or equity's the reverse.
    // Equity ends with "Profit of earlier years" and "Profit for the year" (income less expense of
    // the year to the date) when not zero, so `difference` is zero unless the books disagree.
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
