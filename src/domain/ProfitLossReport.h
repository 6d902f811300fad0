#pragma once

#include "base/Json.h"

#include <cstdint>
#include <vector>

namespace qv {

// The profit-and-loss statement of a period, as the report query totals it. Each row is a map
// with "name" (account name) and "amount" (paise).
struct ProfitLossReport {
    std::int64_t totalIncome = 0;    // credits of the income accounts
    std::int64_t totalExpenses = 0;  // debits of the expense accounts but COGS
    std::int64_t netProfit = 0;      // income - COGS - expenses; negative for a loss
    std::int64_t totalCogs = 0;      // debits of the "COGS" account
    std::vector<Json> incomeRows{};
    std::vector<Json> cogsRows{};
    std::vector<Json> expenseRows{};

    bool operator==(const ProfitLossReport&) const = default;
};

}  // namespace qv
