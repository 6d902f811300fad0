#include "server/StoredKeyCheck.h"

#include "server/PushPage.h"
#include "server/ServerError.h"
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
                                              "' AND row_id <> ? AND " + StoredKeyColumns::column(n) + " = ?");
            keyHolders_[table.name].push_back("SELECT 1 FROM sync_rows WHERE tenant_id = ? AND table_name = '" +
                                              table.name + "' AND row_id = ? AND " + StoredKeyColumns::column(n) +
                                              " = ?");
        }
    }
}

void StoredKeyCheck::settle(const std::string& tenantId, std::vector<PageRow>& rows, PushPage& page) {
    Storing storing;
    Claims claims;
    std::vector<KeyValues> values(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PageRow& row = rows[i];
        if (row.refusal) continue;
        storing[row.table->name].insert(row.rowId);
        values[i] = keyValues(row);
        for (std::size_t k = 0; k < values[i].size(); ++k) {
            const auto& value = values[i][k];
            if (!value) continue;
            const auto [claim, first] = claims.emplace(std::make_tuple(row.table->name, k, value->text), row.rowId);
            // A row that keeps a value it holds already keeps it against the page's others.
            if (!first && holds(tenantId, *row.table, k, row.rowId, value->value)) claim->second = row.rowId;
        }
    }
    // Every row is judged beside the whole page first. A refusal then takes its row out, which
    // gives the row's stored values back to its stored row and leaves the rows referring to it
    // without it: only the rows that relied on it are judged again. Claims stand as they are: a
    // row that is first to give a value stays first when others leave.
    std::map<RowKey, std::vector<std::size_t>> reliantOn;
    std::vector<std::size_t> leaving;
    std::vector<RowKey> reliesOn;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].refusal) continue;
        reliesOn.clear();
        rows[i].refusal = refusal(tenantId, rows[i], values[i], storing, claims, page, reliesOn);
        if (rows[i].refusal) leaving.push_back(i);
        for (RowKey& key : reliesOn) reliantOn[std::move(key)].push_back(i);
    }
    for (std::size_t i : leaving) storing[rows[i].table->name].erase(rows[i].rowId);
    while (!leaving.empty()) {
        const PageRow& gone = rows[leaving.back()];
        leaving.pop_back();
        const auto reliant = reliantOn.find(RowKey(gone.table->name, gone.rowId));
        if (reliant == reliantOn.end()) continue;
        for (const std::size_t i : reliant->second) {
            if (rows[i].refusal) continue;
            reliesOn.clear();
            rows[i].refusal = refusal(tenantId, rows[i], values[i], storing, claims, page, reliesOn);
            if (!rows[i].refusal) continue;
            storing[rows[i].table->name].erase(rows[i].rowId);
            leaving.push_back(i);
        }
        reliantOn.erase(reliant);
    }
}

void StoredKeyCheck::requireFree(const std::string& tenantId, const SyncTableInfo& table, const Json& row,
                                 RowStore& rows) {
    PushPage page(rows, layout_, tenantId, Json::array());
    std::vector<PageRow> alone{PageRow{&table, row.at(table.primaryKey).get<std::string>(), row, std::nullopt}};
    settle(tenantId, alone, page);
    if (alone.front().refusal) throw ServerError(400, *alone.front().refusal);
}

bool StoredKeyCheck::keyHeld(const std::string& tenantId, const SyncTableInfo& table, const Json& row) {
    const auto& keys = layout_.uniqueKeys(table.name);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        auto stmt = db_.prepare(keyLookups_.at(table.name)[k]);
        stmt.bind(1, tenantId).bind(2, std::string());
        if (StoredKeyColumns::bindKey(stmt, 3, keys[k], row) && stmt.step()) return true;
    }
    return false;
}

std::optional<std::string> StoredKeyCheck::refusal(const std::string& tenantId, const PageRow& row,
                                                   const KeyValues& values, const Storing& storing,
                                                   const Claims& claims, PushPage& page, std::vector<RowKey>& reliesOn) {
    if (auto taken = takenKey(tenantId, row, values, storing, claims, reliesOn)) return taken;
    return missingReference(row, storing, page, reliesOn);
}

StoredKeyCheck::KeyValues StoredKeyCheck::keyValues(const PageRow& row) const {
    const auto& keys = layout_.uniqueKeys(row.table->name);
    KeyValues values(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (auto value = StoredKeyColumns::keyValue(keys[k], row.row)) {
            // Only compared for equality: a text is its own characters behind a quote, which no
            // other value's JSON starts with.
            std::string text = value->is_string() ? '"' + value->get_ref<const std::string&>() : value->dump();
            values[k] = KeyValue{std::move(*value), std::move(text)};
        }
    }
    return values;
}

bool StoredKeyCheck::holds(const std::string& tenantId, const SyncTableInfo& table, std::size_t k,
                           const std::string& rowId, const Json& value) {
    auto stmt = db_.prepare(keyHolders_.at(table.name)[k]);
    stmt.bind(1, tenantId).bind(2, rowId);
    StoredKeyColumns::bindValue(stmt, 3, value);
    return stmt.step();
}

std::optional<std::string> StoredKeyCheck::takenKey(const std::string& tenantId, const PageRow& page,
                                                    const KeyValues& values, const Storing& storing,
                                                    const Claims& claims, std::vector<RowKey>& reliesOn) {
    const SyncTableInfo& table = *page.table;
    const auto& keys = layout_.uniqueKeys(table.name);
    const auto pageRows = storing.find(table.name);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& key = keys[k];
        // An empty value never collides: the clients' unique keys let any number of rows leave one empty.
        const auto& value = values[k];
        if (!value) continue;
        // Written only when the row is refused: a page of sound rows should not pay for messages.
        const auto refusal = [&] { return "Another " + words(table.name) + " already has " + describe(key, page.row); };
        const auto claimant = claims.find(std::forward_as_tuple(table.name, k, value->text));
        if (claimant != claims.end() && claimant->second != page.rowId) return refusal();
        auto stmt = db_.prepare(keyLookups_.at(table.name)[k]);
        stmt.bind(1, tenantId).bind(2, page.rowId);
        StoredKeyColumns::bindValue(stmt, 3, value->value);
        while (stmt.step()) {
            // A stored row the page also stores gives up its value; its new one is a claim above.
            std::string holder = stmt.text(0);
            const bool changing = pageRows != storing.end() && pageRows->second.count(holder);
            if (!changing) return refusal();
            reliesOn.emplace_back(table.name, std::move(holder));
        }
    }
    return std::nullopt;
}

std::optional<std::string> StoredKeyCheck::missingReference(const PageRow& page, const Storing& storing,
                                                            PushPage& stored, std::vector<RowKey>& reliesOn) {
    for (const auto& reference : layout_.references(page.table->name)) {
        const auto it = page.row.find(reference.column);
        if (it == page.row.end() || it->is_null()) continue;
        if (!it->is_string()) return words(reference.column) + " must name a stored " + words(reference.parentTable);
        const auto parents = storing.find(reference.parentTable);
        const bool inPage = parents != storing.end() && parents->second.count(it->get<std::string>());
        if (inPage) reliesOn.emplace_back(reference.parentTable, it->get<std::string>());
        if (!inPage && !stored.stored(reference.parentTable, it->get<std::string>())) {
            return "It refers to " + words(reference.parentTable) + " \"" + it->get<std::string>() +
                   "\", which the server does not hold";
        }
    }
    return std::nullopt;
}

}  // namespace qv
