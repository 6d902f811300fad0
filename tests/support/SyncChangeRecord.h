#pragma once

#include "base/Json.h"
#include "services/sync/TableMeta.h"

#include <string>

namespace qv::test {

// A local row's change record built member by member, as a tree: what the push body's text must
// dump to, so a test can hold the text writer to it.
inline Json syncChangeRecord(const TableMetaEntry& table, const Json& row, const std::string& deviceId) {
    const bool deleted = row.value("is_deleted", Json(0)) == 1;
    return Json{{"table_name", table.name},
                {"row_id", row.at(table.primaryKey)},
                {"operation", deleted ? "DELETE" : "UPDATE"},
                {"payload", row},
                {"row_version", row.value("sync_version", Json(nullptr))},
                {"device_id", deviceId},
                {"created_at", row.value("created_at", Json(nullptr))},
                {"updated_at", row.value("updated_at", Json(nullptr))}};
}

}  // namespace qv::test
