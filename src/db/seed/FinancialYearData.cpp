/*
 * Passes the financial year rows, with a fixed INSERT and its column list, to `SeedBatch::run`.
 */
#include "db/seed/FinancialYearData.h"

#include "db/seed/SeedBatch.h"

namespace qv {

namespace {

// Of two rows in the list with the same key the first stays, because rows are written in list
// order.
constexpr const char* kInsertFinancialYearDataSql =
    "INSERT OR IGNORE INTO financial_year (fy_id, company_id, start_date, end_date, status, created_at, updated_at, sync_version, device_id, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

}  // namespace

void FinancialYearData::seedFinancialYearDataForCompany(Txn& txn, const std::string& companyId, const std::vector<Json>& rows) {
    // Keep in step with the ten placeholders above, which bind by position.
    static const std::vector<std::string> columns = {
        "fy_id", "company_id", "start_date", "end_date", "status", "created_at", "updated_at",
        "sync_version", "device_id", "is_deleted"};
    SeedBatch::run(txn, kInsertFinancialYearDataSql, columns, rows, "Financial Years", companyId, SeedBatch::Wrap::AllFailures);
}

}  // namespace qv
