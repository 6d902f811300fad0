#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The company's accounts with what the live vouchers of one of its years posted to each within a
// span of dates (the sums come from `LegTotals`).
class AccountMovements {
public:
    struct Account {
        std::string accountId;
        std::string name;
        std::string type;
        std::optional<std::string> code;
        std::int64_t debit = 0;
        std::int64_t credit = 0;
        // What the years before carried: filled by `toDate` only.
        std::int64_t broughtDebit = 0;
        std::int64_t broughtCredit = 0;

        // Income, expense and adjustments: a year's profit, which earlier years close into equity.
        bool isNominal() const { return type == "Income" || type == "Expense" || type == "Adjustment"; }
    };

    // Every live (not deleted) account of the company, ordered by type then name as plain text,
    // with the debits and credits of the year's vouchers dated from `fromMs` (no lower bound when
    // absent) up to `toMs`, both included. Accounts without movements carry zeros.
    static std::vector<Account> between(const std::string& companyId, const std::string& fyId,
                                        std::optional<std::int64_t> fromMs, std::int64_t toMs);

    // As `between` from the year's start, with what every earlier year of the company posted.
    static std::vector<Account> toDate(const std::string& companyId, const std::string& fyId, std::int64_t toMs);
};

}  // namespace qv
