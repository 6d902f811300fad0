/*
 * Sums debits and credits per account or party account by whichever of two routes should read
 * fewer vouchers. `sumsOf` compares the span with the year's first and last voucher dates, then
 * either adds up the legs inside it or takes the year's rows of `ledger_balance` and subtracts the
 * legs outside. The second route relies on `ledger_balance` agreeing with the undeleted vouchers
 * and lines. Earlier years are whole, so they come from `ledger_balance` alone. The `column`
 * argument picks the kind of account throughout.
 */
#include "db/statements/LegTotals.h"

#include "base/Json.h"
#include "db/AppDatabase.h"
#include "domain/CheckedMoney.h"
#include "db/years/YearsToDate.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace qv {

namespace {

constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();

Database& legTotalsDb() { return AppDatabase::instance().database(); }

std::int64_t legAdd(std::int64_t total, std::int64_t sign, std::int64_t paise) {
    return sign < 0 ? CheckedMoney::subtract(total, paise) : CheckedMoney::add(total, paise);
}

void addSums(const std::vector<Json>& rows, std::int64_t sign, LegTotals::Sums& sums) {
    for (const Json& row : rows) {
        // An id seen for the first time starts at (0, 0), so a row taken with sign -1 can also
        // create an entry.
        auto& [debit, credit] = sums[row.at("id").get<std::string>()];
        debit = legAdd(debit, sign, CheckedMoney::paiseOf(row.at("debit")));
        credit = legAdd(credit, sign, CheckedMoney::paiseOf(row.at("credit")));
    }
}

// `column` is "account_id" or "party_account_id", fixed by the callers below.
std::vector<Json> legsWithin(const char* column, const std::string& companyId, const std::string& fyId,
                             std::int64_t from, std::int64_t to) {
    if (from > to) return {};
    // A leg counts only if both it and its voucher are undeleted. The IFNULL test drops legs whose
    // id is null or empty, which is how legs without a party account stay out. The column name is
    // spliced in because SQL cannot bind an identifier.
    return legTotalsDb().query(
        std::string("SELECT l.") + column + " AS id, SUM(IFNULL(l.debit_paise, 0)) AS debit,"
        " SUM(IFNULL(l.credit_paise, 0)) AS credit"
        " FROM transactions t JOIN transaction_line l ON l.transaction_id = t.transaction_id"
        " WHERE t.company_id = ? AND t.fy_id = ? AND t.transaction_date BETWEEN ? AND ? AND t.is_deleted = 0"
        " AND l.is_deleted = 0 AND IFNULL(l." + column + ", '') <> '' GROUP BY l." + column,
        Json::array({companyId, fyId, from, to}));
}

// `years` is a condition on `fy_id` binding the year once.
std::vector<Json> totalsOfYears(const char* column, const std::string& companyId, const std::string& years,
                                const std::string& fyId) {
    return legTotalsDb().query(std::string("SELECT ") + column +
                                   " AS id, SUM(debit_paise) AS debit, SUM(credit_paise) AS credit FROM ledger_balance"
                                   " WHERE company_id = ? AND " + years + " AND " + column + " <> '' GROUP BY " + column,
                               Json::array({companyId, fyId}));
}

std::vector<Json> yearTotals(const char* column, const std::string& companyId, const std::string& fyId) {
    return totalsOfYears(column, companyId, "fy_id = ?", fyId);
}

LegTotals::Sums earlierSums(const char* column, const std::string& companyId, const std::string& fyId) {
    LegTotals::Sums sums;
    addSums(totalsOfYears(column, companyId, YearsToDate::before("fy_id"), fyId), 1, sums);
    return sums;
}

// The first and last voucher dates of the year, read from the ends of the date index.
std::pair<std::int64_t, std::int64_t> voucherDates(const std::string& companyId, const std::string& fyId) {
    // Two separate subqueries let SQLite answer each from one end of an index, which it does not
    // do for MIN and MAX in one select. Deleted vouchers count here, but the dates only guide the
    // choice of route.
    const std::optional<Json> row = legTotalsDb().queryOne(
        "SELECT (SELECT MIN(transaction_date) FROM transactions WHERE company_id = ?1 AND fy_id = ?2) AS first,"
        " (SELECT MAX(transaction_date) FROM transactions WHERE company_id = ?1 AND fy_id = ?2) AS last",
        Json::array({companyId, fyId}));
    // Without vouchers MIN gives null. The pair {0, -1} has first after last, which `sumsOf` reads
    // as an empty year.
    if (!row || !row->at("first").is_number()) return {0, -1};
    return {row->at("first").get<std::int64_t>(), row->at("last").get<std::int64_t>()};
}

LegTotals::Sums sumsOf(const char* column, const std::string& companyId, const std::string& fyId,
                       std::int64_t from, std::int64_t to) {
    LegTotals::Sums sums;
    const auto [first, last] = voucherDates(companyId, fyId);
    if (first > last) return sums;
    // Vouchers spread roughly evenly over the year, so the share of the year's dates a span covers
    // tells which side of it holds fewer of them.
    const std::int64_t inside = std::max<std::int64_t>(0, std::min(to, last) - std::max(from, first));
    // With voucher dates from 1000 to 1360, a span of 1000 to 1100 has 100 inside, and 200 < 360,
    // so its own legs are read. A span of 1000 to 1300 has 300 inside, and 600 is not below 360,
    // so the year's totals are taken less the vouchers from 1301 on.
    if (inside * 2 < last - first) {
        addSums(legsWithin(column, companyId, fyId, from, to), 1, sums);
        return sums;
    }
    // On this route an account whose legs all lie outside the span stays in the result with zeros,
    // while the direct route has no entry for it.
    addSums(yearTotals(column, companyId, fyId), 1, sums);
    // Both ends of a span are included, so the part before it stops at `from - 1`. An open side
    // has nothing outside it, and stepping past the int64 limit would overflow.
    if (from != kEarliest) addSums(legsWithin(column, companyId, fyId, kEarliest, from - 1), -1, sums);
    if (to != kLatest) addSums(legsWithin(column, companyId, fyId, to + 1, kLatest), -1, sums);
    return sums;
}

}  // namespace

LegTotals::Sums LegTotals::byAccount(const std::string& companyId, const std::string& fyId, std::int64_t fromMs,
                                     std::int64_t toMs) {
    return sumsOf("account_id", companyId, fyId, fromMs, toMs);
}

LegTotals::Sums LegTotals::byPartyAccount(const std::string& companyId, const std::string& fyId,
                                          std::int64_t fromMs, std::int64_t toMs) {
    return sumsOf("party_account_id", companyId, fyId, fromMs, toMs);
}


LegTotals::Sums LegTotals::byAccountBefore(const std::string& companyId, const std::string& fyId) {
    return earlierSums("account_id", companyId, fyId);
}

LegTotals::Sums LegTotals::byPartyAccountBefore(const std::string& companyId, const std::string& fyId) {
    return earlierSums("party_account_id", companyId, fyId);
}

// Ids missing from `into` are created at zero: {A: (5, 0)} with {A: (2, 1), B: (0, 4)} added
// becomes {A: (7, 1), B: (0, 4)}.
void LegTotals::add(Sums& into, const Sums& more) {
    for (const auto& [id, sums] : more) {
        auto& [debit, credit] = into[id];
        debit += sums.first;
        credit += sums.second;
    }
}

}  // namespace qv
