#include "services/sync/SyncIssues.h"

#include "base/Json.h"
#include "db/AppDatabase.h"
#include "db/sync/SyncHeldRows.h"
#include "db/sync/SyncRefusals.h"
#include "services/sync/SyncReasonWords.h"
#include "services/sync/SyncRowTitle.h"
#include "services/sync/TableMeta.h"

namespace qv {

namespace {

Json localRow(Database& db, const std::string& table, const std::string& rowId) {
    const TableMetaEntry* meta = TableMeta::find(table);
    if (!meta) return Json::object();
    return db.queryOne("SELECT * FROM \"" + meta->name + "\" WHERE \"" + meta->primaryKey + "\" = ?",
                       Json::array({rowId}))
        .value_or(Json::object());
}

}  // namespace

std::vector<SyncIssues::Issue> SyncIssues::forCompany(const std::string& companyId, std::int64_t limit) {
    Database& db = AppDatabase::instance().database();
    std::vector<Issue> issues;
    for (const SyncRefusals::Entry& entry : SyncRefusals::forCompany(db, companyId, limit)) {
        issues.push_back({SyncRowTitle::of(db, entry.table, localRow(db, entry.table, entry.rowId)), kNotBackedUp,
                          SyncReasonWords::of(entry.reason, entry.rowId)});
    }
    const std::int64_t left = limit < 0 ? -1 : limit - static_cast<std::int64_t>(issues.size());
    if (left == 0) return issues;
    for (const SyncHeldRows::Entry& entry : SyncHeldRows::forCompany(db, companyId, left)) {
        issues.push_back({SyncRowTitle::of(db, entry.table, entry.row), kNotStored,
                          SyncReasonWords::of(entry.reason, entry.rowId)});
    }
    return issues;
}

std::int64_t SyncIssues::countFor(const std::string& companyId) {
    Database& db = AppDatabase::instance().database();
    return SyncRefusals::countFor(db, companyId) + SyncHeldRows::countFor(db, companyId);
}

}  // namespace qv
