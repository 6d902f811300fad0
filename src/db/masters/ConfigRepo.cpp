/*
 * Reads settings as ConfigModel objects and changes the value of one setting at a time. The update
 * runs inside DbWrite::run and stamps the row for sync in the same statement as the value.
 */
#include "db/masters/ConfigRepo.h"

#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"

namespace qv {

std::vector<ConfigModel> ConfigRepo::getConfigByCategory(const std::string& category, const std::string& companyId) {
    std::vector<Json> rows = AppDatabase::instance().database().query(
        "SELECT * FROM config WHERE company_id = ? AND category = ? ORDER BY sort_order ASC", {companyId, category});
    std::vector<ConfigModel> configs;
    configs.reserve(rows.size());
    for (const Json& row : rows) configs.push_back(ConfigModel::fromJson(row));
    return configs;
}

void ConfigRepo::updateValue(const std::string& key, const std::string& value, const std::string& companyId) {
    DbWrite::run(companyId, [&] {
        // The version is raised in SQL from the stored number, so no earlier read is needed and a
        // stale copy cannot lower it.
        AppDatabase::instance().database().execute(
            "UPDATE config SET value = ?, updated_at = ?, sync_version = sync_version + 1, device_id = ? "
            "WHERE config_key = ? AND company_id = ?",
            {value, Clock::now(), DeviceContext::deviceId(), key, companyId});
    });
}

}  // namespace qv
