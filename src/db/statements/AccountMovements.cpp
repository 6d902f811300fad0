/*
 * Joins a company's account list with the debit and credit sums that `LegTotals` computes.
 * `between` asks for one span of the year and brings nothing in; `toDate` opens the span downwards
 * and adds the sums of earlier years. Both end in `accountsWith`, which looks each account up by
 * id in the two maps and leaves zeros where it finds nothing.
 */
#include "db/statements/AccountMovements.h"

#include "db/AppDatabase.h"
#include "db/statements/LegTotals.h"

#include <limits>
#include <utility>

namespace qv {

namespace {

Database& movementsDb() { return AppDatabase::instance().database(); }

// The company's accounts with the sums of `sums` and, as brought in, of `brought`. A deleted or
// inactive account still holds the legs posted to it: the statements read them, so deleting a
// master never changes a figure. Such an account is listed only while it has legs.
std::vector<AccountMovements::Account> accountsWith(const std::string& companyId, const LegTotals::Sums& sums,
                                                   const LegTotals::Sums& brought) {
    // The id comes last in the ordering so that accounts of the same type and name keep a fixed
    // order.
    const std::vector<Json> rows = movementsDb().query(
        "SELECT account_id, account_name, account_type, account_code, is_deleted FROM account"
        " WHERE company_id = ? ORDER BY account_type, account_name, account_id",
        Json::array({companyId}));
    std::vector<AccountMovements::Account> accounts;
    accounts.reserve(rows.size());
    for (const Json& row : rows) {
        AccountMovements::Account account;
        account.accountId = row.at("account_id").get<std::string>();
        // Presence in a map decides, not the amount, so a deleted account whose legs cancel out is
        // still listed. Under `between`, where `brought` is empty, legs from earlier years alone
        // do not keep it.
        if (row.at("is_deleted") == 1 && !sums.count(account.accountId) && !brought.count(account.accountId)) continue;
        account.name = row.at("account_name").is_string() ? row.at("account_name").get<std::string>() : "";
        account.type = row.at("account_type").is_string() ? row.at("account_type").get<std::string>() : "";
        // A code that is not text stays absent, which a later comparison with a code treats as
        // unequal.
        if (row.at("account_code").is_string()) account.code = row.at("account_code").get<std::string>();
        if (auto found = sums.find(account.accountId); found != sums.end()) {
            account.debit = found->second.first;
            account.credit = found->second.second;
        }
        if (auto found = brought.find(account.accountId); found != brought.end()) {
            account.broughtDebit = found->second.first;
            account.broughtCredit = found->second.second;
        }
        accounts.push_back(std::move(account));
    }
    return accounts;
}

}  // namespace

std::vector<AccountMovements::Account> AccountMovements::between(const std::string& companyId,
                                                                 const std::string& fyId,
                                                                 std::optional<std::int64_t> fromMs,
                                                                 std::int64_t toMs) {
    // The int64 minimum stands for an open start. `LegTotals` tests for exactly this value, so
    // another very early date would cost an extra query for the vouchers before it.
    return accountsWith(
        companyId,
        LegTotals::byAccount(companyId, fyId, fromMs.value_or(std::numeric_limits<std::int64_t>::min()), toMs), {});
}

std::vector<AccountMovements::Account> AccountMovements::toDate(const std::string& companyId,
                                                                const std::string& fyId, std::int64_t toMs) {
    return accountsWith(companyId,
                        LegTotals::byAccount(companyId, fyId, std::numeric_limits<std::int64_t>::min(), toMs),
                        LegTotals::byAccountBefore(companyId, fyId));
}


}  // namespace qv
