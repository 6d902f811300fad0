#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace qv {

// Debits and credits of the live vouchers of one company's year dated within a span, per
// account or per party account. The year's totals are kept in `ledger_balance`, so a span
// covering most of the year is read as those totals less the vouchers outside it, and a short
// span from its own vouchers: no caller reads every leg of the books.
class LegTotals {
public:
    using Sums = std::map<std::string, std::pair<std::int64_t, std::int64_t>>;  // id -> (debit, credit)

    // Both bounds included; use the int64 limits for an open side.
    static Sums byAccount(const std::string& companyId, const std::string& fyId, std::int64_t fromMs,
                          std::int64_t toMs);
    // Only legs that carry a party account.
    static Sums byPartyAccount(const std::string& companyId, const std::string& fyId, std::int64_t fromMs,
                               std::int64_t toMs);

    // What every year of the company before `fyId` posted, whole years from their running totals:
    // what a balance carries into the year.
    static Sums byAccountBefore(const std::string& companyId, const std::string& fyId);
    static Sums byPartyAccountBefore(const std::string& companyId, const std::string& fyId);

    static void add(Sums& into, const Sums& more);
};

}  // namespace qv
