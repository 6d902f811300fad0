/*
 * Hands a fixed INSERT, its column list and the server's account rows to `SeedBatch::run`.
 */
#include "db/seed/AccountData.h"

#include "db/seed/SeedBatch.h"

namespace qv {

namespace {

constexpr const char* kInsertAccountDataSql =
    "INSERT INTO account (account_id,account_name,account_type,account_code,created_at, updated_at, sync_version, device_id,company_id,is_system) VALUES(?,?,?,?,?,?,?,?,?,?)";

}  // namespace

void AccountData::seedAccountCompany(Txn& txn, const std::string& companyId, const std::vector<Json>& rows) {
    // Values bind by position, so this order must match the column order in the INSERT above.
    static const std::vector<std::string> columns = {
        "account_id", "account_name", "account_type", "account_code", "created_at", "updated_at",
        "sync_version", "device_id", "company_id", "is_system"};
    // With `BuildFailures` a constraint error from the database reaches the caller unwrapped.
    SeedBatch::run(txn, kInsertAccountDataSql, columns, rows, "Accounts", companyId, SeedBatch::Wrap::BuildFailures);
}

}  // namespace qv
