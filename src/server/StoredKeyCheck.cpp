#include "server/StoredKeyCheck.h"

#include "server/PushPage.h"
#include "server/SyncTableList.h"

#include <algorithm>

namespace qv {

namespace {

// Table and column names come from the clients' own layout, never from a request.
std::string valueOf(const std::string& column) { return "json_extract(payload, '$." + column + "')"; }

// "party_name" -> "party name", for the reason a person reads on the sync screen.
std::string words(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

std::string shown(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// The key columns a person would recognise; the company is the same for every row compared.
std::string describe(const std::vector<std::string>& key, const Json& row) {
    std::string text;
    for (const std::string& column : key) {
        if (column == "company_id" && key.size() > 1) continue;
        text += (text.empty() ? "" : ", ") + words(column) + " \"" + shown(row[column]) + "\"";
    }
    return text;
}

void bindValue(ServerStmt& stmt, int index, const Json& value) {
    if (value.is_string()) stmt.bind(index, value.get<std::string>());
    else if (value.is_boolean()) stmt.bind(index, std::int64_t{value.get<bool>() ? 1 : 0});
    else if (value.is_number_integer()) stmt.bind(index, value.get<std::int64_t>());
    else stmt.bindReal(index, value.get<double>());
}

}  // namespace

StoredKeyCheck::StoredKeyCheck(ServerDb& db, const ClientRowCheck& layout) : db_(db), layout_(layout) {
    for (const SyncTableInfo& table : SyncTableList::all()) {
        int n = 0;
        for (const auto& key : layout_.uniqueKeys(table.name)) {
            std::string columns = "tenant_id";
            for (const std::string& column : key) columns += ", " + valueOf(column);
            db_.exec("CREATE INDEX IF NOT EXISTS idx_sync_rows_key_" + table.name + "_" + std::to_string(++n) +
                     " ON sync_rows (" + columns + ") WHERE table_name = '" + table.name + "'");
            // Deleted rows count: they keep their keys in the clients' tables.
            std::string lookup = "SELECT row_id FROM sync_rows WHERE tenant_id = ? AND table_name = '" + table.name +
                                 "' AND row_id <> ?";
            for (const std::string& column : key) lookup += " AND " + valueOf(column) + " = ?";
            keyLookups_[table.name].push_back(lookup + " LIMIT 1");
        }
    }
}

std::optional<std::string> StoredKeyCheck::conflict(const std::string& tenantId, const SyncTableInfo& table,
                                                    const std::string& rowId, const Json& row, PushPage& page) {
    if (auto taken = takenKey(tenantId, table, rowId, row)) return taken;
    return missingReference(table, row, page);
}

std::optional<std::string> StoredKeyCheck::takenKey(const std::string& tenantId, const SyncTableInfo& table,
                                                    const std::string& rowId, const Json& row) {
    const auto& keys = layout_.uniqueKeys(table.name);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& key = keys[k];
        // An empty value never collides: the clients' unique keys let any number of rows leave one empty.
        const bool complete = std::all_of(key.begin(), key.end(), [&row](const std::string& column) {
            return row.contains(column) && !row[column].is_null();
        });
        if (!complete) continue;
        auto stmt = db_.prepare(keyLookups_.at(table.name)[k]);
        stmt.bind(1, tenantId).bind(2, rowId);
        int index = 3;
        for (const std::string& column : key) bindValue(stmt, index++, row[column]);
        if (stmt.step()) return "Another " + words(table.name) + " already has " + describe(key, row);
    }
    return std::nullopt;
}

std::optional<std::string> StoredKeyCheck::missingReference(const SyncTableInfo& table, const Json& row,
                                                            PushPage& page) {
    for (const auto& reference : layout_.references(table.name)) {
        const auto it = row.find(reference.column);
        if (it == row.end() || it->is_null()) continue;
        if (!it->is_string()) return words(reference.column) + " must name a stored " + words(reference.parentTable);
        if (!page.stored(reference.parentTable, it->get<std::string>())) {
            return "It refers to " + words(reference.parentTable) + " \"" + it->get<std::string>() +
                   "\", which the server does not hold";
        }
    }
    return std::nullopt;
}

}  // namespace qv
