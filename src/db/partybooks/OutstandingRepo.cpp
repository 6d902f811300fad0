/*
 * Builds both outstanding lists with one routine: it sums the legs per account, matches the sums
 * to the company's parties, keeps the balances of the wanted sign, sorts them and cuts out a page.
 * The whole list is worked out again on each call, so a page reflects the books at that moment,
 * and only the key links it to the page before.
 */
#include "db/partybooks/OutstandingRepo.h"

#include "db/AppDatabase.h"
#include "db/statements/DayBounds.h"
#include "db/statements/LegTotals.h"
#include "domain/CheckedMoney.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace qv {

namespace {

std::vector<Json> outstanding(bool receivable, const std::string& companyId, const std::string& fyId,
                              std::int64_t asOnMs, std::optional<int> pageSize,
                              const std::optional<OutstandingKey>& after) {
    // What is owed carries over years: the earlier years' totals and this year's legs to the date.
    LegTotals::Sums sums = LegTotals::byPartyAccountBefore(companyId, fyId);
    // The lowest possible start leaves the range open below, so the year's legs count from its
    // first one to the end of the as-on day.
    LegTotals::add(sums, LegTotals::byPartyAccount(companyId, fyId, std::numeric_limits<std::int64_t>::min(),
                                                   DayBounds::endOf(asOnMs)));
    // Every party with legs, deleted or not: what a party owes does not go with its master row.
    const std::vector<Json> parties = AppDatabase::instance().database().query(
        "SELECT party_id, party_name, party_mobile, party_gstin, account_id FROM party"
        " WHERE company_id = ? AND IFNULL(account_id, '') <> ''",
        Json::array({companyId}));
    std::vector<Json> rows;
    for (const Json& party : parties) {
        // An account missing from the sums has no legs to count, so its party is in neither list.
        auto found = sums.find(party.at("account_id").get<std::string>());
        if (found == sums.end()) continue;
        const std::int64_t amount = CheckedMoney::subtract(found->second.first, found->second.second);
        // Debits of 500 and credits of 200 leave 300, a receivable; the reverse leaves -300, a
        // payable. A settled account, at 0, is dropped from both lists.
        if (receivable ? amount <= 0 : amount >= 0) continue;
        rows.push_back({{"party_id", party.at("party_id")},
                        {"party_name", party.at("party_name")},
                        {"party_mobile", party.at("party_mobile")},
                        {"party_gstin", party.at("party_gstin")},
                        {"amount", amount}});
    }
    // Negating the amount turns an ascending sort into descending amounts: 900 sorts before 300,
    // and -100 before -500. The party id breaks ties, so parties owing the same amount keep a
    // fixed order between pages.
    auto order = [](const Json& row) {
        return std::make_tuple(-row.at("amount").get<std::int64_t>(), row.at("party_id").get<std::string>());
    };
    std::sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) { return order(a) < order(b); });
    auto first = rows.begin();
    if (after) {
        const auto key = std::make_tuple(-after->amount, after->partyId);
        // Finds the first row strictly after the key, so the row that ended the last page is not
        // repeated. The key's own row need not exist any more.
        first = std::upper_bound(rows.begin(), rows.end(), key,
                                 [&](const auto& k, const Json& row) { return k < order(row); });
    }
    // Clipped to the rows that remain: a page size of 50 with 20 rows left gives 20, and none left
    // gives an empty page.
    auto last = pageSize ? first + std::min<std::ptrdiff_t>(*pageSize, rows.end() - first) : rows.end();
    return {first, last};
}

}  // namespace

std::vector<Json> OutstandingRepo::getCustomerReceivables(const std::string& companyId, const std::string& fyId,
                                                          std::int64_t asOnMs, std::optional<int> pageSize,
                                                          const std::optional<OutstandingKey>& after) {
    return outstanding(true, companyId, fyId, asOnMs, pageSize, after);
}

std::vector<Json> OutstandingRepo::getSupplierPayables(const std::string& companyId, const std::string& fyId,
                                                       std::int64_t asOnMs, std::optional<int> pageSize,
                                                       const std::optional<OutstandingKey>& after) {
    return outstanding(false, companyId, fyId, asOnMs, pageSize, after);
}

OutstandingKey OutstandingRepo::keyAfter(const Json& row) {
    return {row.at("amount").get<std::int64_t>(), row.at("party_id").get<std::string>()};
}

}  // namespace qv
