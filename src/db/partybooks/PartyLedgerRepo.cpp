/*
 * Reads a party's ledger page from the per-voucher summary and works out the running balance in
 * memory. The first page starts from the balance brought forward, shown as a line of its own; a
 * later page starts from the balance in its key. Pages must therefore be read in order, each with
 * the key taken from the last row of the one before.
 */
#include "db/partybooks/PartyLedgerRepo.h"

#include "db/AppDatabase.h"
#include "domain/CheckedMoney.h"
#include "db/years/BroughtForward.h"

#include <algorithm>

namespace qv {

std::vector<Json> PartyLedgerRepo::getAccountLedger(const std::string& partyAccountId, const std::string& fyId,
                                                    const std::string& companyId, std::optional<int> pageSize,
                                                    const std::optional<PartyLedgerKey>& after) {
    std::string sql =
        "SELECT e.transaction_id AS transactionId, e.transaction_date AS transactionDate, t.voucher_no AS docNo,"
        " t.transaction_type AS type, e.debit_paise AS total_debit, e.credit_paise AS total_credit,"
        " e.debit_paise - e.credit_paise AS net_amount,"
        " (SELECT MAX(l.description) FROM transaction_line l"
        "  WHERE l.party_account_id = e.party_account_id AND l.transaction_id = e.transaction_id"
        "  AND l.is_deleted = 0) AS description"
        " FROM party_ledger_entry e JOIN transactions t ON t.transaction_id = e.transaction_id"
        " WHERE e.party_account_id = ? AND e.fy_id = ? AND e.company_id = ?";
    Json params = Json::array({partyAccountId, fyId, companyId});
    if (after) {
        // Compares date and id as a pair: later vouchers of the same date still qualify, where a
        // test on the date alone would skip the rest of that day.
        sql += " AND (e.transaction_date, e.transaction_id) > (?, ?)";
        params.insert(params.end(), {after->date, after->transactionId});
    }
    sql += " ORDER BY e.transaction_date, e.transaction_id";
    if (pageSize) {
        sql += " LIMIT ?";
        params.push_back(*pageSize);
    }
    std::vector<Json> rows = AppDatabase::instance().database().query(sql, params);
    // The first page starts at 0 because the brought-forward line, when there is one, adds the
    // opening amount itself.
    std::int64_t balance = after ? after->balance : 0;
    if (!after) {
        // The ledger opens with what earlier years leave on the account; a page that ends on that
        // line goes on with the year's first voucher, which is dated at or after its instant.
        const BroughtForward carried = BroughtForward::ofParty(partyAccountId, companyId, fyId);
        // With nothing carried over no line is added, and the ledger opens with its first voucher.
        if (carried.net != 0) {
            // A net of 300 shows as a debit of 300 and a credit of 0; -300 shows as a credit of
            // 300.
            rows.insert(rows.begin(), Json{{"transactionId", ""},
                                           {"transactionDate", carried.date},
                                           {"docNo", ""},
                                           {"type", ""},
                                           {"total_debit", std::max<std::int64_t>(carried.net, 0)},
                                           {"total_credit", std::max<std::int64_t>(-carried.net, 0)},
                                           {"net_amount", carried.net},
                                           {"description", BroughtForward::kDescription}});
            // The query already filled the page, so the extra line may push it one over. With a
            // size of 3, the opening line and two vouchers stay; the third voucher lies after the
            // new last row and comes first on the next page.
            if (pageSize && std::ssize(rows) > *pageSize) rows.pop_back();
        }
    }
    for (Json& row : rows) {
        // Runs after the opening line is in place, so that line counts too: 300 brought forward
        // and a voucher of -100 give 300, then 200.
        balance = CheckedMoney::add(balance, row.at("net_amount").get<std::int64_t>());
        row["running_balance"] = balance;
    }
    return rows;
}

PartyLedgerKey PartyLedgerRepo::keyAfter(const Json& row) {
    // Needs a row returned by getAccountLedger, since the running balance is added there and is
    // not a column of the query.
    return {row.at("transactionDate").get<std::int64_t>(), row.at("transactionId").get<std::string>(),
            row.at("running_balance").get<std::int64_t>()};
}

}  // namespace qv
