/*
 * Reads and writes the rows of bank_account through the application's shared database. Reads turn
 * JSON rows into BankAccount objects, while both writes run inside DbWrite::run under the
 * account's company. Changing the primary account nests a transaction inside that call, because it
 * touches the old and the new primary row together.
 */
#include "db/masters/BankRepo.h"

#include "base/AppLogger.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/Txn.h"

namespace qv {

namespace {

Database& db() { return AppDatabase::instance().database(); }

std::vector<BankAccount> accountsOf(const std::vector<Json>& rows) {
    std::vector<BankAccount> accounts;
    accounts.reserve(rows.size());
    for (const auto& row : rows) {
        accounts.push_back(BankAccount::fromJson(row));
    }
    return accounts;
}

}  // namespace

std::optional<BankAccount> BankRepo::getPrimaryBankAccount(const std::string& companyId) {
    // Should several rows carry the primary flag, the ordering settles which one is returned: the
    // latest created.
    auto row = db().queryOne(
        "SELECT * FROM bank_account WHERE is_primary = ? AND company_id = ? ORDER BY created_at DESC LIMIT 1",
        Json::array({1, companyId}));
    if (!row) {
        AppLogger::i("No primary bank account found for companyId: " + companyId, "BankRepo");
        return std::nullopt;
    }
    return BankAccount::fromJson(*row);
}

std::vector<BankAccount> BankRepo::getAllBankAccounts(const std::string& companyId) {
    return accountsOf(
        db().query("SELECT * FROM bank_account WHERE company_id = ? ORDER BY created_at ASC", {companyId}));
}

void BankRepo::addBankAccount(const BankAccount& account) {
    DbWrite::run(account.companyId, [&] { db().insert("bank_account", account.toJson()); });
}

void BankRepo::setPrimaryAccount(const BankAccount& account) {
    DbWrite::run(account.companyId, [&] {
        db().inTransaction([&](Txn& txn) {
            // Time and device id are read once, so the row losing the flag and the row gaining it
            // carry the same stamp.
            const std::int64_t now = Clock::now();
            const std::string device = DeviceContext::deviceId();
            const std::string setFlag =
                "UPDATE bank_account SET is_primary = ?, updated_at = ?, sync_version = sync_version + 1,"
                " device_id = ? WHERE ";
            // The test on is_primary leaves rows that are already right untouched, so their
            // sync_version does not rise. With A primary and B and C not, choosing B updates A
            // here and B below, and C keeps its version; choosing A again changes no row.
            txn.execute(setFlag + "company_id = ? AND bank_account_id <> ? AND is_primary <> 0",
                        Json::array({0, now, device, account.companyId, account.bankAccountId}));
            txn.execute(setFlag + "bank_account_id = ? AND is_primary <> 1",
                        Json::array({1, now, device, account.bankAccountId}));
        });
    });
}

}  // namespace qv
