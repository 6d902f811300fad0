#include "db/years/BroughtForward.h"

#include "db/AppDatabase.h"
#include "db/years/YearsToDate.h"

namespace qv {

BroughtForward BroughtForward::ofParty(const std::string& partyAccountId, const std::string& companyId,
                                       const std::string& fyId) {
    const std::optional<Json> row = AppDatabase::instance().database().queryOne(
        "SELECT (SELECT start_date FROM financial_year WHERE fy_id = ?1) AS start,"
        " (SELECT SUM(debit_paise) - SUM(credit_paise) FROM ledger_balance WHERE party_account_id = ?2"
        " AND company_id = ?3 AND " + YearsToDate::before("fy_id", "?1") + ") AS net",
        Json::array({fyId, partyAccountId, companyId}));
    BroughtForward carried;
    if (!row) return carried;
    if (row->at("start").is_number_integer()) carried.date = row->at("start").get<std::int64_t>();
    if (row->at("net").is_number_integer()) carried.net = row->at("net").get<std::int64_t>();
    return carried;
}

}  // namespace qv
