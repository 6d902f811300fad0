/*
 * Passes the category rows, with a fixed INSERT and its column list, to `SeedBatch::run`.
 */
#include "db/seed/CategoryData.h"

#include "db/seed/SeedBatch.h"

namespace qv {

namespace {

// OR IGNORE also skips a row that breaks a NOT NULL constraint, not just a repeated key, and
// reports nothing.
constexpr const char* kInsertCategoryDataSql =
    "INSERT OR IGNORE INTO category (category_id, category_name, category_type, created_at, updated_at, sync_version, device_id, is_deleted, company_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

}  // namespace

void CategoryData::seedDefaultCategoryForCompany(Txn& txn, const std::string& companyId, const std::vector<Json>& rows) {
    // Same order as the INSERT's columns, since values bind by position.
    static const std::vector<std::string> columns = {
        "category_id", "category_name", "category_type", "created_at", "updated_at", "sync_version",
        "device_id", "is_deleted", "company_id"};
    SeedBatch::run(txn, kInsertCategoryDataSql, columns, rows, "Categories", companyId, SeedBatch::Wrap::AllFailures);
}

}  // namespace qv
