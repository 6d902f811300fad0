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
        // A year read from the document's date, which a row sent before it carried one lacks.
        const auto it = row.find(column);
        if (it == row.end() || it->is_null()) continue;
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
            // Deleted rows are found too: they keep their keys in the clients' tables until a
            // live row takes them. Table names come from the clients' own layout, never from a
            // request.
            keyLookups_[table.name].push_back("SELECT row_id, is_deleted FROM sync_rows INDEXED BY " +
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
    Settling s{tenantId, rows, page};
    gatherClaims(s);
    // Every row is judged beside the whole page first. A refusal then takes its row out, which
    // gives the row's stored values back to its stored row and leaves the rows referring to it
    // without it: only the rows that relied on it are judged again.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].refusal) judge(s, i);
    }
    s.wholePageJudged = true;
    for (std::size_t i : s.leaving) {
        if (rows[i].refusal) s.storing[rows[i].table->name].erase(rows[i].rowId);
    }
    while (!s.leaving.empty()) {
        const std::size_t gone = s.leaving.back();
        s.leaving.pop_back();
        // Taken back in since, by a value handed on to it.
        if (!rows[gone].refusal) continue;
        const auto reliant = s.reliantOn.find(RowKey(rows[gone].table->name, rows[gone].rowId));
        if (reliant == s.reliantOn.end()) continue;
        const std::vector<std::size_t> judgedAgain = std::move(reliant->second);
        s.reliantOn.erase(reliant);
        for (const std::size_t i : judgedAgain) {
            if (!rows[i].refusal) judge(s, i);
        }
    }
}

void StoredKeyCheck::gatherClaims(Settling& s) {
    s.values.resize(s.rows.size());
    s.claimsOf.resize(s.rows.size());
    s.judged.assign(s.rows.size(), false);
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const PageRow& row = s.rows[i];
        if (row.refusal) continue;
        s.storing[row.table->name].insert(row.rowId);
        s.values[i] = keyValues(row);
        for (std::size_t k = 0; k < s.values[i].size(); ++k) {
            const auto& value = s.values[i][k];
            if (!value) continue;
            Claim& claim = s.claims[std::make_tuple(row.table->name, k, value->text)];
            s.claimsOf[i].push_back(&claim);
            // A row that keeps a value it holds already keeps it against the page's others.
            const bool holder = !claim.givers.empty() && holds(s.tenantId, *row.table, k, row.rowId, value->value);
            claim.givers.insert(holder ? claim.givers.begin() : claim.givers.end(), i);
        }
    }
}

void StoredKeyCheck::judge(Settling& s, std::size_t i) {
    PageRow& row = s.rows[i];
    s.reliesOn.clear();
    row.refusal = refusal(s, i, s.reliesOn);
    s.judged[i] = true;
    if (!row.refusal) {
        s.storing[row.table->name].insert(row.rowId);
        for (RowKey& key : s.reliesOn) s.reliantOn[std::move(key)].push_back(i);
        return;
    }
    if (s.wholePageJudged) s.storing[row.table->name].erase(row.rowId);
    s.leaving.push_back(i);
    s.givingUp.push_back(i);
    handOnValues(s);
}

void StoredKeyCheck::handOnValues(Settling& s) {
    // Called again from the judgements it makes; the outermost call hands everything on.
    if (s.handingOn) return;
    s.handingOn = true;
    while (!s.givingUp.empty()) {
        const std::size_t refused = s.givingUp.back();
        s.givingUp.pop_back();
        for (Claim* claim : s.claimsOf[refused]) {
            if (claim->givers[claim->keeper] != refused || claim->keeper + 1 == claim->givers.size()) continue;
            const std::size_t next = claim->givers[++claim->keeper];
            // A row not judged yet meets the value as its own when its turn comes.
            if (s.judged[next] && s.rows[next].refusal) judge(s, next);
        }
    }
    s.handingOn = false;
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
        if (StoredKeyColumns::bindKey(stmt, 3, keys[k], row, table.name) && stmt.step()) return true;
    }
    return false;
}

std::optional<std::string> StoredKeyCheck::refusal(Settling& s, std::size_t i, std::vector<RowKey>& reliesOn) {
    if (auto taken = takenKey(s, i, reliesOn)) return taken;
    return missingReference(s.rows[i], s.storing, s.page, reliesOn);
}

StoredKeyCheck::KeyValues StoredKeyCheck::keyValues(const PageRow& row) const {
    const auto& keys = layout_.uniqueKeys(row.table->name);
    KeyValues values(keys.size());
    // A deleted row claims no value: the clients store it without the values a live row holds.
    const auto deleted = row.row.find("is_deleted");
    if (deleted != row.row.end() && (*deleted == 1 || *deleted == true)) return values;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (auto value = StoredKeyColumns::keyValue(keys[k], row.row, row.table->name)) {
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

std::optional<std::string> StoredKeyCheck::takenKey(const Settling& s, std::size_t i, std::vector<RowKey>& reliesOn) {
    const PageRow& page = s.rows[i];
    const KeyValues& values = s.values[i];
    const SyncTableInfo& table = *page.table;
    const auto& keys = layout_.uniqueKeys(table.name);
    const auto pageRows = s.storing.find(table.name);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& key = keys[k];
        // An empty value never collides: the clients' unique keys let any number of rows leave one empty.
        const auto& value = values[k];
        if (!value) continue;
        // Written only when the row is refused: a page of sound rows should not pay for messages.
        const auto refusal = [&] { return "Another " + words(table.name) + " already has " + describe(key, page.row); };
        const auto claim = s.claims.find(std::forward_as_tuple(table.name, k, value->text));
        if (claim != s.claims.end() && claim->second.givers[claim->second.keeper] != i) return refusal();
        auto stmt = db_.prepare(keyLookups_.at(table.name)[k]);
        stmt.bind(1, s.tenantId).bind(2, page.rowId);
        StoredKeyColumns::bindValue(stmt, 3, value->value);
        while (stmt.step()) {
            // A deleted row holds no value against a live one: the clients set its values aside.
            if (stmt.integer(1) != 0) continue;
            // A stored row the page also stores gives up its value; its new one is a claim above.
            std::string holder = stmt.text(0);
            const bool changing = pageRows != s.storing.end() && pageRows->second.count(holder);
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
