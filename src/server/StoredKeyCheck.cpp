#include "server/StoredKeyCheck.h"

#include "server/PushPage.h"
#include "server/StoredKeyColumns.h"
#include "server/SyncTableList.h"

#include <algorithm>

namespace qv {

namespace {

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

}  // namespace

StoredKeyCheck::StoredKeyCheck(ServerDb& db, const StoredKeyColumns& keys)
    : db_(db), keys_(keys), layout_(keys.layout()) {
    for (const SyncTableInfo& table : SyncTableList::all()) {
        const int count = static_cast<int>(layout_.uniqueKeys(table.name).size());
        for (int n = 1; n <= count; ++n) {
            // Deleted rows count: they keep their keys in the clients' tables. Table names come
            // from the clients' own layout, never from a request.
            keyLookups_[table.name].push_back("SELECT row_id FROM sync_rows INDEXED BY " +
                                              StoredKeyColumns::indexName(table.name, n) +
                                              " WHERE tenant_id = ? AND table_name = '" + table.name +
                                              "' AND row_id <> ? AND " + StoredKeyColumns::column(n) + " = ? LIMIT 1");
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
        auto stmt = db_.prepare(keyLookups_.at(table.name)[k]);
        stmt.bind(1, tenantId).bind(2, rowId);
        // An empty value never collides: the clients' unique keys let any number of rows leave one empty.
        if (!StoredKeyColumns::bindKey(stmt, 3, key, row)) continue;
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
