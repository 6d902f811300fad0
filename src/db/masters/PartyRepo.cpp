/*
 * Reads and writes a company's parties, keeping each party row in step with its ledger account
 * row. Reads turn rows into parties or accounts and pass counts and sums through one strict
 * integer check. Writes run inside DbWrite::run and then a transaction, so a party, its account
 * and any opening voucher are stored together or not at all. The balance reads use the running
 * totals in ledger_balance, whereas a delete adds up the legs themselves.
 */
#include "db/masters/PartyRepo.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/LikePattern.h"
#include "db/masters/PartyBalanceOpen.h"
#include "db/masters/PartyLedger.h"
#include "db/Txn.h"
#include "db/years/YearsToDate.h"
#include "domain/AccountCode.h"
#include "domain/TextUtil.h"

namespace qv {

namespace {

constexpr const char* kPartyRepoCaller = "PartyRepo";

Database& database() { return AppDatabase::instance().database(); }

std::vector<Party> partiesOf(const std::vector<Json>& rows) {
    std::vector<Party> parties;
    parties.reserve(rows.size());
    for (const Json& row : rows) parties.push_back(Party::fromJson(row));
    return parties;
}

// Turns an empty lookup into an exception, so the by-id getters need no empty result of their own.
Party partyOrFail(const std::optional<Json>& row) {
    if (!row) throw AppError("Party not found");
    return Party::fromJson(*row);
}

// Counts and balances are whole numbers. Anything else (a balance over legs that are not whole
// paise, a total that outgrew 64 bits and came back as a real) is a fault in the rows, reported
// as such rather than shown as 0. An empty sum is 0.
std::int64_t asInteger(const Json& value, const std::string& what) {
    if (value.is_null()) return 0;
    // A value of 1250 passes, while 1250.5 or the text "1250" reaches the throw, which puts the
    // value in the message.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    throw AppError("The party " + what + " cannot be read (" + value.dump() + ")");
}

template <typename Work>
auto inLoggedTransaction(Work&& work) {
    try {
        return database().inTransaction(std::forward<Work>(work));
    } catch (const std::exception& error) {
        AppLogger::e("ROLLBACK TRIGGERED", kPartyRepoCaller, error);
        // The bare throw passes on the original exception, so a caller can still catch it by its
        // own type.
        throw;
    }
}

struct PartyRepoFilter {
    std::string where;
    Json args;
};

// The master list's rows: the company's live parties; a search text that is not blank keeps
// those whose name, GSTIN or mobile contains it (the text taken literally).
PartyRepoFilter partyListFilter(const std::string& companyId, const std::string& search) {
    // Callers may add conditions at the end of `where` as long as they push the matching arguments
    // in the same order. The text condition is in parentheses so that its ORs cannot bypass the
    // company and live-row conditions.
    PartyRepoFilter filter{"company_id = ? AND is_deleted = 0", Json::array({companyId})};
    if (!TextUtil::isBlank(search)) {
        const std::string like = LikePattern::kMatch;
        filter.where += " AND (party_name" + like + " OR party_gstin" + like + " OR party_mobile" + like + ")";
        const std::string pattern = LikePattern::contains(search);
        // One copy of the pattern for each of the three columns.
        for (int i = 0; i < 3; ++i) filter.args.push_back(pattern);
    }
    return filter;
}

// An edit or soft delete: marks the row as this machine's latest change so sync pushes it.
Json editedRow(const Party& edited) {
    // The stamp goes on a copy, so the caller's party keeps the device id it came with.
    Party row = edited;
    row.deviceId = DeviceContext::deviceId();
    return row.toJson();
}

// Works both ways: 1 deletes the account and 0 restores it. The last condition skips an account
// already in the wanted state, so its sync_version does not rise without a change. An absent id is
// bound as NULL, which equals no account_id, so no row is touched.
void setAccountDeleted(Txn& txn, const std::optional<std::string>& accountId, const std::string& companyId,
                       int deleted) {
    txn.execute(
        "UPDATE account SET is_deleted = ?, updated_at = ?, sync_version = sync_version + 1, device_id = ? "
        "WHERE account_id = ? AND company_id = ? AND is_deleted <> ?",
        {deleted, Clock::now(), DeviceContext::deviceId(), accountId ? Json(*accountId) : Json(nullptr), companyId,
         deleted});
}

// The party's balance over every live leg it carries, in every year: what deleting it would hide.
std::int64_t balanceOverEveryLeg(Txn& txn, const std::optional<std::string>& accountId, const std::string& companyId) {
    // Without an account id there is nothing to find legs by, so the balance counts as 0 and does
    // not hold up a delete.
    if (!accountId || accountId->empty()) return 0;
    // IFNULL is applied to each side, because a null debit or credit would make the whole
    // difference null and SUM would skip that leg. Legs of 100000 debit and 40000 credit give
    // 60000, debit positive as PartyBalanceOpen expects. The company is taken from the voucher,
    // and both voucher and leg must be live.
    auto row = txn.queryOne(
        "SELECT SUM(IFNULL(l.debit_paise, 0) - IFNULL(l.credit_paise, 0)) AS balance FROM transaction_line l"
        " JOIN transactions t ON t.transaction_id = l.transaction_id"
        " WHERE l.party_account_id = ? AND t.company_id = ? AND t.is_deleted = 0 AND l.is_deleted = 0",
        {*accountId, companyId});
    return row ? asInteger((*row)["balance"], "balance") : 0;
}

}  // namespace

// ---- reads ----

PartyRepo::Page PartyRepo::fetchParties(const std::string& companyId, std::int64_t offset, const std::string& search) {
    // The page and the total use the same filter, so `total` counts all matches and not just the
    // rows returned. `offset` counts rows, not pages: with a page size of 8 the third page starts
    // at 16.
    PartyRepoFilter filter = partyListFilter(companyId, search);
    Json pageArgs = filter.args;
    pageArgs.push_back(kPageSize);
    pageArgs.push_back(offset);
    Page page;
    page.rows = partiesOf(database().query(
        "SELECT * FROM party WHERE " + filter.where + " ORDER BY party_name LIMIT ? OFFSET ?", pageArgs));
    page.total = countParties(companyId, search);
    return page;
}

std::vector<Party> PartyRepo::fetchPartyPage(const std::string& companyId, const std::string& search,
                                             const std::optional<NamePageKey>& after, int limit) {
    PartyRepoFilter filter = partyListFilter(companyId, search);
    // Names can repeat, so the id breaks ties in both the key and the ORDER BY. After a page that
    // ends at ("Alpha", "p2"), the next can start at ("Alpha", "p3"); comparing names alone would
    // skip it. The two key arguments must be pushed before the limit, which is the last
    // placeholder.
    if (after) {
        // A row value, so the index is entered at the key rather than read from its start.
        filter.where += " AND (party_name, party_id) > (?, ?)";
        filter.args.push_back(after->name);
        filter.args.push_back(after->id);
    }
    filter.args.push_back(limit);
    return partiesOf(database().query(
        "SELECT * FROM party WHERE " + filter.where + " ORDER BY party_name, party_id LIMIT ?", filter.args));
}

std::int64_t PartyRepo::countParties(const std::string& companyId, const std::string& search) {
    const PartyRepoFilter filter = partyListFilter(companyId, search);
    auto total = database().queryOne("SELECT COUNT(*) AS total FROM party WHERE " + filter.where, filter.args);
    return total ? asInteger((*total)["total"], "count") : 0;
}

std::int64_t PartyRepo::getTotalRowCount(const std::string& companyId) {
    auto row = database().queryOne("SELECT COUNT(*) AS total FROM party where company_id = ? AND is_deleted = 0 ",
                                   {companyId});
    return row ? asInteger((*row)["total"], "count") : 0;
}

// Returns the whole match list, with no limit and no stated order, so a caller that needs sorted
// names must sort them.
std::vector<Party> PartyRepo::getCustomersList(const std::string& text, const std::string& partyType,
                                               const std::string& companyId) {
    const std::string like = LikePattern::kMatch;
    const std::string pattern = LikePattern::contains(text);
    return partiesOf(database().query("SELECT * FROM party WHERE (party_name" + like + " OR party_mobile" + like +
                                          ") AND party_type= ? AND is_deleted = 0 AND company_id = ?",
                                      {pattern, pattern, partyType, companyId}));
}

std::vector<Party> PartyRepo::getCustomersListWithoutParty(const std::string& text, const std::string& companyId) {
    const std::string like = LikePattern::kMatch;
    const std::string pattern = LikePattern::contains(text);
    return partiesOf(database().query("SELECT * FROM party WHERE (party_name" + like + " OR party_mobile" + like +
                                          ") AND is_deleted = 0 AND company_id = ?",
                                      {pattern, pattern, companyId}));
}

// The type is part of the lookup: a correct id with the wrong type also ends in "Party not found".
Party PartyRepo::getCustomerById(const std::string& partyId, const std::string& partyType,
                                 const std::string& companyId) {
    return partyOrFail(database().queryOne(
        "SELECT * FROM party WHERE party_id = ? AND party_type= ? AND  company_id = ? LIMIT 1",
        {partyId, partyType, companyId}));
}

Party PartyRepo::getCustomerByIdWithoutParty(const std::string& partyId, const std::string& companyId) {
    return partyOrFail(database().queryOne("SELECT * FROM party WHERE party_id = ? AND  company_id = ? LIMIT 1",
                                           {partyId, companyId}));
}

std::optional<Party> PartyRepo::getCustomerByMobileOrGstOrName(const std::string& mobile, const std::string& gstin,
                                                               const std::string& name, const std::string& partyType,
                                                               const std::string& companyId) {
    Database& db = database();
    // Each later query runs only while nothing has been found, so a GSTIN match ends the search
    // even if the mobile belongs to another party. GSTIN and mobile are compared across both
    // types, so a new customer can match an existing supplier.
    std::optional<Json> found;
    if (!gstin.empty()) {
        found = db.queryOne("SELECT * FROM party WHERE company_id = ? AND party_gstin = ? LIMIT 1", {companyId, gstin});
    }
    if (!found && !mobile.empty()) {
        found =
            db.queryOne("SELECT * FROM party WHERE company_id = ? AND party_mobile = ? LIMIT 1", {companyId, mobile});
    }
    // Names are compared within one type, so a customer and a supplier may share a name without
    // matching here.
    if (!found && !name.empty()) {
        found = db.queryOne("SELECT * FROM party WHERE company_id = ? AND party_name = ? AND party_type = ? LIMIT 1",
                            {companyId, name, partyType});
    }
    if (!found) return std::nullopt;
    return Party::fromJson(*found);
}

std::int64_t PartyRepo::getPartyBalance(const std::string& partyId, const std::string& fyId,
                                        const std::string& companyId) {
    // The placeholders are numbered because the year fragment is told which one to use: ?1
    // company, ?2 year, ?3 party. In SQLite a CROSS JOIN keeps the written order: party, years,
    // totals. If the first year holds 100000 debit and 30000 credit and the second 50000 credit,
    // the balance through the second is 20000. The `<> ''` test keeps a party without an account
    // from picking up totals stored under an empty id.
    auto row = database().queryOne(
        // The running totals of the party's legs (live vouchers) of the years up to this one, not
        // the legs themselves.
        "SELECT SUM(lb.debit_paise) - SUM(lb.credit_paise) AS balance FROM party p "
        "CROSS JOIN " + YearsToDate::throughRows("?2") + " AS y "
        "CROSS JOIN ledger_balance lb ON lb.party_account_id = p.account_id AND lb.fy_id = y.fy_id "
        "WHERE lb.company_id = ?1 AND p.party_id = ?3 AND p.account_id <> '' "
        "GROUP BY p.party_id HAVING SUM(lb.legs) > 0",
        {companyId, fyId, partyId});
    // GROUP BY with HAVING gives no row at all when there are no legs, and that is read as 0.
    return row ? asInteger((*row)["balance"], "balance") : 0;
}

std::map<std::string, std::int64_t> PartyRepo::getPartyBalances(const std::string& fyId,
                                                                const std::string& companyId) {
    // A party whose legs cancel out is in the map with 0, while one without legs is absent, so
    // look ids up with find to tell them apart.
    std::map<std::string, std::int64_t> balances;
    for (const Json& row : database().query(
             "SELECT p.party_id, IFNULL(SUM(lb.debit_paise - lb.credit_paise), 0) AS balance FROM party p "
             "CROSS JOIN " + YearsToDate::throughRows("?3") + " AS y "
             "CROSS JOIN ledger_balance lb ON lb.party_account_id = p.account_id AND lb.fy_id = y.fy_id "
             "WHERE p.company_id = ?1 AND p.is_deleted = 0 AND lb.company_id = ?2 "
             "AND p.account_id <> '' GROUP BY p.party_id HAVING SUM(lb.legs) > 0",
             {companyId, companyId, fyId})) {
        balances[row["party_id"].get<std::string>()] = asInteger(row["balance"], "balance");
    }
    return balances;
}

std::map<std::string, std::int64_t> PartyRepo::getPartyBalancesOf(const std::vector<std::string>& partyIds,
                                                                  const std::string& fyId,
                                                                  const std::string& companyId) {
    std::map<std::string, std::int64_t> balances;
    // With no ids there is nothing to ask for, so the query is not run with an empty IN list.
    if (partyIds.empty()) return balances;
    std::string marks;
    Json args = Json::array({companyId, companyId, fyId});
    // Three ids give "?, ?, ?". An unnumbered placeholder takes the number after the highest one
    // used so far, so the ids start at the fourth argument. This holds because ?1 to ?3 all come
    // earlier in the SQL than the IN list.
    for (const std::string& id : partyIds) {
        marks += marks.empty() ? "?" : ", ?";
        args.push_back(id);
    }
    // There is no is_deleted condition here, so a deleted party among the given ids gets its
    // balance too.
    for (const Json& row : database().query(
             "SELECT p.party_id, IFNULL(SUM(lb.debit_paise - lb.credit_paise), 0) AS balance FROM party p "
             "CROSS JOIN " + YearsToDate::throughRows("?3") + " AS y "
             "CROSS JOIN ledger_balance lb ON lb.party_account_id = p.account_id AND lb.fy_id = y.fy_id "
             "WHERE p.company_id = ?1 AND lb.company_id = ?2 AND p.account_id <> '' "
             "AND p.party_id IN (" + marks + ") GROUP BY p.party_id HAVING SUM(lb.legs) > 0",
             args)) {
        balances[row["party_id"].get<std::string>()] = asInteger(row["balance"], "balance");
    }
    return balances;
}

std::vector<Account> PartyRepo::getAccountForSystemGen(const std::string& companyId) {
    std::vector<Account> accounts;
    for (const Json& row : database().query("SELECT * FROM account WHERE is_system = 1 AND company_id = ?", {companyId})) {
        accounts.push_back(Account::fromJson(row));
    }
    return accounts;
}

std::vector<Party> PartyRepo::getAllPartiesForExport(const std::string& companyId) {
    return partiesOf(database().query("SELECT * FROM party WHERE company_id = ? AND is_deleted = 0", {companyId}));
}

// ---- writes ----

Party PartyRepo::insertCustomer(const Party& party, const std::string& fyId, const std::string& voucherNo) {
    // All inserts share one transaction: a failure in the voucher also takes back the account and
    // the party.
    return DbWrite::run(party.companyId, [&] {
        return inLoggedTransaction([&](Txn& txn) {
            const std::int64_t amount = party.openingBalance.value_or(0);
            // The account is made first because its id has to go into the party row.
            Account account = PartyLedger::newAccount(party, "Party Account");
            txn.insert("account", account.toJson());
            Party stored = party.copy(account.accountId);
            txn.insert("party", stored.toJson());
            // An opening balance of 0, or none given, books no voucher and so needs no equity
            // account.
            if (amount > 0) {
                // Never book the offset to an empty account id: the voucher would not balance.
                std::string equityAccountId = PartyLedger::cachedEquityAccount(party.companyId);
                // The account cache must have been loaded for this company beforehand. If it was
                // not, the throw rolls back the two rows inserted above.
                if (equityAccountId.empty()) {
                    throw AppError("Account " + std::string(AccountCode::openingBalanceEquity) + " not found");
                }
                // Takes `stored` rather than `party`, since `stored` is the copy that holds the
                // new account's id.
                PartyLedger::openingVoucher(stored, amount, fyId, voucherNo, equityAccountId,
                                            {std::nullopt, "Opening balance for " + party.partyName})
                    .write(txn);
            }
            return stored;
        });
    });
}

void PartyRepo::update(const Party& party, const std::string& companyId) {
    // Checked before anything is written, so a party cannot be renamed while its account is left
    // behind.
    if (!party.accountId || party.accountId->empty()) throw AppError("Party account missing");
    DbWrite::run(companyId, [&] {
        database().inTransaction([&](Txn& txn) {
            txn.update("party", editedRow(party.update()), "party_id = ? and company_id = ?",
                       {party.partyId, companyId});
            // A customer turned into a supplier moves its account from "AR" and "Asset" to "AP"
            // and "Liability". The account id stays the same, so legs already posted remain
            // attached to it.
            txn.execute(
                "UPDATE account SET account_name = ?, account_type = ?, account_code = ?, updated_at = ?, "
                "sync_version = sync_version + 1, device_id = ? WHERE account_id = ? AND company_id = ?",
                {party.partyName, PartyLedger::accountType(party.partyType),
                 PartyLedger::accountCode(party.partyType), Clock::now(), DeviceContext::deviceId(),
                 *party.accountId, companyId});
        });
    });
}

std::int64_t PartyRepo::deleteParty(const Party& party, const std::string& companyId) {
    return DbWrite::run(companyId, [&] {
        return database().inTransaction([&](Txn& txn) {
            // Read inside the deleting transaction and before any change, so the check and the
            // delete rest on the same figures.
            const std::int64_t balance = balanceOverEveryLeg(txn, party.accountId, companyId);
            // Either sign blocks the delete: 500 owed by the party and -500 owed to it both throw,
            // and neither row is changed.
            if (balance != 0) throw PartyBalanceOpen(balance);
            setAccountDeleted(txn, party.accountId, companyId, 1);
            // This count is what the caller receives, so 0 means that no party row matched the id
            // and company. The account update's count is not reported.
            return txn.update("party", editedRow(party.update(std::nullopt, 1)), "party_id = ? and company_id = ?",
                              {party.partyId, companyId});
        });
    });
}

void PartyRepo::activateParty(const std::string& partyId, const std::string& companyId) {
    DbWrite::run(companyId, [&] {
        database().inTransaction([&](Txn& txn) {
            txn.execute(
                "UPDATE party SET is_deleted = 0, updated_at = ?, sync_version = sync_version + 1, device_id = ? "
                "WHERE party_id = ? AND company_id = ?",
                {Clock::now(), DeviceContext::deviceId(), partyId, companyId});
            // A live party must post to a live account, so its account comes back with it.
            auto row = txn.queryOne("SELECT account_id FROM party WHERE party_id = ? AND company_id = ?",
                                    {partyId, companyId});
            // An unknown party id gives no row, and a NULL account_id is not a string; in both
            // cases no account is touched. An account that is already live is left as it is by the
            // condition in setAccountDeleted.
            if (row && (*row)["account_id"].is_string()) {
                setAccountDeleted(txn, (*row)["account_id"].get<std::string>(), companyId, 0);
            }
        });
    });
}

}  // namespace qv
