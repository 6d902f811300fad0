#include "db/years/BroughtForward.h"

#include "base/Clock.h"
#include "db/AppDatabase.h"
#include "db/years/YearsToDate.h"
#include "domain/AccountCode.h"

#include <algorithm>

namespace qv {

namespace {

std::int64_t broughtForwardInt(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

}  // namespace

BroughtForward BroughtForward::ofParty(const std::string& partyAccountId, const std::string& companyId,
                                       const std::string& fyId) {
    const std::optional<Json> row = AppDatabase::instance().database().queryOne(
        "SELECT (SELECT start_date FROM financial_year WHERE fy_id = ?1) AS start,"
        " (SELECT SUM(lb.debit_paise) - SUM(lb.credit_paise) FROM " + YearsToDate::beforeRows("?1") +
        " AS y CROSS JOIN ledger_balance lb ON lb.fy_id = y.fy_id WHERE lb.party_account_id = ?2"
        " AND lb.company_id = ?3) AS net",
        Json::array({fyId, partyAccountId, companyId}));
    BroughtForward carried;
    if (!row) return carried;
    carried.date = broughtForwardInt(*row, "start");
    carried.net = broughtForwardInt(*row, "net");
    return carried;
}

BroughtForward BroughtForward::ofCash(const std::string& companyId, std::int64_t from) {
    Database& db = AppDatabase::instance().database();
    BroughtForward carried;
    carried.date = from;
    // Whole years come from the yearly totals; only the year holding `from` is read leg by leg,
    // from whichever end of it lies nearer: the legs before `from` added to the earlier years, or
    // the legs from `from` on taken off the years through it. A window in the current month thus
    // reads that month's legs only, as its own list does.
    const std::optional<Json> year = db.queryOne(
        "SELECT fy_id, start_date, end_date FROM financial_year WHERE company_id = ? AND start_date <= ?"
        " ORDER BY start_date DESC LIMIT 1",
        Json::array({companyId, from}));
    if (!year) return carried;
    const std::int64_t lastRead = std::min(broughtForwardInt(*year, "end_date"), Clock::now());
    const bool fromStart = from - broughtForwardInt(*year, "start_date") <= lastRead - from;
    const std::string cash = "'" + std::string(AccountCode::cash) + "'";
    const std::optional<Json> row = db.queryOne(
        "SELECT (SELECT IFNULL(SUM(lb.debit_paise) - SUM(lb.credit_paise), 0) FROM account a"
        " CROSS JOIN ledger_balance lb ON lb.account_id = a.account_id WHERE lb.company_id = ?1 AND a.account_code = " + cash +
        " AND " + (fromStart ? YearsToDate::before("lb.fy_id", "?2") : YearsToDate::through("lb.fy_id", "?2")) +
        ") " + (fromStart ? "+" : "-") +
        " (SELECT IFNULL(SUM(IFNULL(tl.debit_paise, 0) - IFNULL(tl.credit_paise, 0)), 0)"
        " FROM transactions t INDEXED BY idx_local_txn_page"
        " CROSS JOIN transaction_line tl ON tl.transaction_id = t.transaction_id"
        " CROSS JOIN account a ON a.account_id = tl.account_id"
        " WHERE t.company_id = ?1 AND t.fy_id = ?2 AND t.transaction_date " + (fromStart ? "<" : ">=") +
        " ?3 AND a.account_code = " + cash + " AND t.is_deleted = 0 AND tl.is_deleted = 0) AS net",
        Json::array({companyId, year->at("fy_id"), from}));
    if (row) carried.net = broughtForwardInt(*row, "net");
    return carried;
}

}  // namespace qv
