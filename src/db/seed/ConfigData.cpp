/*
 * Passes the configuration rows, with a fixed INSERT and its column list, to `SeedBatch::run`.
 */
#include "db/seed/ConfigData.h"

#include "db/seed/SeedBatch.h"

namespace qv {

namespace {

constexpr const char* kInsertConfigDataSql =
    "INSERT OR IGNORE INTO config (config_id,company_id, category, config_key, label, value_type, value, options, sort_order,created_at,updated_at,sync_version,device_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?,?,?,?,?)";

}  // namespace

void ConfigData::seedDefaultConfigForCompany(Txn& txn, const std::string& companyId, const std::vector<Json>& rows) {
    // Thirteen names for thirteen placeholders, in the same order. `value` and `options` must
    // arrive as plain values such as text: a nested list or map fails the whole batch.
    static const std::vector<std::string> columns = {
        "config_id", "company_id", "category", "config_key", "label", "value_type", "value", "options",
        "sort_order", "created_at", "updated_at", "sync_version", "device_id"};
    SeedBatch::run(txn, kInsertConfigDataSql, columns, rows, "Config", companyId, SeedBatch::Wrap::AllFailures);
}

}  // namespace qv
