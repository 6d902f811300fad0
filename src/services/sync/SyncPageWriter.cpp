#include "services/sync/SyncPageWriter.h"

#include "db/DbError.h"
#include "db/Txn.h"
#include "services/sync/TableMeta.h"

#include <algorithm>
#include <set>

namespace qv {

namespace {

constexpr const char* kSavepoint = "sync_page_keys";

std::string quotedName(const std::string& identifier) { return "\"" + identifier + "\""; }

// A value no row of the table holds: the row's own key behind a separator no one types.
std::string asideText(const std::string& table, const std::string& rowId) { return "\x1f" + table + "\x1f" + rowId; }

}  // namespace

SyncPageWriter::SyncPageWriter(Txn& txn, std::string companyId)
    : txn_(txn), writer_(txn), companyId_(std::move(companyId)) {}

void SyncPageWriter::upsert(const TableMetaEntry& table, const Json& row) {
    // A key met again in the page waits for the rows before it, so that it finds its first version stored.
    const auto key = row.is_object() ? row.find(table.primaryKey) : row.end();
    const bool again = key != row.end() && key->is_string() && batch_.holds(table, key->get_ref<const std::string&>());
    if (!again && writer_.isPlainNewRow(table, row)) {
        if (!batch_.takes(table, row)) writeBatch();
        batch_.add(table, row, key->get<std::string>());
        if (batch_.full()) writeBatch();
        return;
    }
    writeBatch();
    upsertOne(table, row);
}

void SyncPageWriter::upsertOne(const TableMetaEntry& table, const Json& row) {
    if (!writer_.upsertOrConflict(table, row, companyId_)) return;
    waiting_.push_back(Waiting{&table, row, row[table.primaryKey].get<std::string>(), std::nullopt});
}

void SyncPageWriter::writeBatch() {
    if (batch_.empty()) return;
    // Refused as a whole, the rows go one by one, so that only those refused wait.
    if (!writer_.insertAll(batch_)) {
        for (std::size_t i = 0; i < batch_.ids().size(); ++i) upsertOne(batch_.table(), batch_.row(i));
    }
    batch_.clear();
}

void SyncPageWriter::markDeleted(const TableMetaEntry& table, const Json& row) {
    writeBatch();
    const std::string& rowId = row.at(table.primaryKey).get_ref<const std::string&>();
    if (writer_.holdsRow(table, rowId)) {
        upsertOne(table, row);
    } else {
        writer_.letGoOfHeld(table, rowId);
    }
}

Json SyncPageWriter::storedRow(const TableMetaEntry& table, const Json& rowId) {
    // The page's new rows before it may hold it.
    writeBatch();
    return txn_.queryOne("SELECT * FROM " + quotedName(table.name) + " WHERE " + quotedName(table.primaryKey) + " = ?",
                         Json::array({rowId}))
        .value_or(Json::object());
}

void SyncPageWriter::finish() {
    writeBatch();
    std::vector<Waiting> trying = std::move(waiting_);
    waiting_.clear();
    std::vector<Waiting> apart;
    while (!trying.empty()) {
        txn_.execute(std::string("SAVEPOINT ") + kSavepoint);
        const std::vector<std::size_t> failed = tryTogether(trying);
        const bool freedValues = std::any_of(failed.begin(), failed.end(), [&](std::size_t i) { return trying[i].local; });
        if (!freedValues) {
            // Every local row set aside took its new values: what failed only lacks its own.
            txn_.execute(std::string("RELEASE ") + kSavepoint);
            for (std::size_t i : failed) apart.push_back(std::move(trying[i]));
            break;
        }
        // A failed row whose local row gave its values up would leave them to rows that took
        // them: the try is undone and those rows leave with it, so every round drops a chain.
        txn_.execute(std::string("ROLLBACK TO ") + kSavepoint);
        txn_.execute(std::string("RELEASE ") + kSavepoint);
        const std::vector<bool> back = keptBack(trying, failed);
        std::vector<Waiting> next;
        for (std::size_t i = 0; i < trying.size(); ++i) {
            trying[i].local.reset();
            (back[i] ? apart : next).push_back(std::move(trying[i]));
        }
        trying = std::move(next);
    }
    // Tried once more beside the rows now stored: a row that still conflicts is kept aside with the
    // database's own reason, and its local row keeps its values.
    std::stable_sort(apart.begin(), apart.end(), [](const Waiting& a, const Waiting& b) {
        return a.table->priority < b.table->priority;
    });
    for (const Waiting& waiting : apart) storeLeft(waiting);
}

void SyncPageWriter::storeLeft(const Waiting& waiting) {
    const TableMetaEntry& table = *waiting.table;
    const auto deleted = waiting.row.find("is_deleted");
    if (deleted != waiting.row.end() && (*deleted == 1 || *deleted == true)) {
        if (writer_.upsertOrConflict(table, waiting.row, companyId_)) {
            writer_.upsertOrHold(table, withValuesAside(waiting), companyId_);
        }
        return;
    }
    freeFromDeleted(waiting);
    writer_.upsertOrHold(table, waiting.row, companyId_);
}

Json SyncPageWriter::withValuesAside(const Waiting& waiting) {
    Json row = waiting.row;
    for (const UniqueKey& key : uniqueKeys(waiting.table->name)) {
        row[key.asideColumn] = key.asideToNull ? Json(nullptr) : Json(asideText(waiting.table->name, waiting.rowId));
    }
    return row;
}

void SyncPageWriter::freeFromDeleted(const Waiting& waiting) {
    const TableMetaEntry& table = *waiting.table;
    const std::string primaryKey = quotedName(table.primaryKey);
    for (const UniqueKey& key : uniqueKeys(table.name)) {
        std::string where;
        Json args = Json::array({Json(nullptr)});
        bool empty = false;
        for (const std::string& column : key.columns) {
            const auto value = waiting.row.find(column);
            empty = empty || value == waiting.row.end() || value->is_null();
            if (empty) break;
            where += quotedName(column) + " = ? AND ";
            args.push_back(*value);
        }
        if (empty) continue;
        // Each holder is set aside by its own key, so that no two of them meet on the same text.
        args[0] = key.asideToNull ? Json(nullptr) : Json("\x1f" + table.name + "\x1f");
        const std::string aside = key.asideToNull ? std::string("?") : "? || " + primaryKey;
        args.push_back(table.name);
        args.push_back(waiting.rowId);
        txn_.execute("UPDATE " + quotedName(table.name) + " SET " + quotedName(key.asideColumn) + " = " + aside +
                         " WHERE " + where + "is_deleted = 1 AND NOT EXISTS (SELECT 1 FROM sync_outbox o WHERE "
                         "o.table_name = ? AND o.row_id = " + quotedName(table.name) + "." + primaryKey + ") AND " +
                         primaryKey + " <> ?",
                     args);
    }
}

std::vector<std::size_t> SyncPageWriter::tryTogether(std::vector<Waiting>& rows) {
    for (Waiting& waiting : rows) setAside(waiting);
    std::vector<std::size_t> left(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) left[i] = i;
    // Parents come before their children in the page, but a row may wait on one after it that
    // frees its value: tried again while any goes in.
    for (bool stored = true; stored && !left.empty();) {
        stored = false;
        std::vector<std::size_t> refused;
        for (std::size_t i : left) {
            if (writer_.upsertOrConflict(*rows[i].table, rows[i].row, companyId_)) {
                refused.push_back(i);
            } else {
                stored = true;
            }
        }
        left = std::move(refused);
    }
    return left;
}

void SyncPageWriter::setAside(Waiting& waiting) {
    const TableMetaEntry& table = *waiting.table;
    const auto local = txn_.queryOne("SELECT * FROM " + quotedName(table.name) + " WHERE " +
                                         quotedName(table.primaryKey) + " = ?",
                                     Json::array({waiting.rowId}));
    // A row new here has no values to give up.
    if (!local) return;
    std::string sets;
    Json args = Json::array();
    for (const UniqueKey& key : uniqueKeys(table.name)) {
        sets += (args.empty() ? "" : ", ") + quotedName(key.asideColumn) + " = ?";
        args.push_back(key.asideToNull ? Json(nullptr) : Json(asideText(table.name, waiting.rowId)));
        // The row stored over it must carry its own value, not the one set aside.
        if (!waiting.row.contains(key.asideColumn)) waiting.row[key.asideColumn] = (*local)[key.asideColumn];
    }
    if (args.empty()) return;
    args.push_back(waiting.rowId);
    try {
        txn_.execute("UPDATE " + quotedName(table.name) + " SET " + sets + " WHERE " + quotedName(table.primaryKey) +
                         " = ?",
                     args);
        waiting.local = std::move(*local);
    } catch (const DbError&) {
        // Its values stay where they are; the row is tried as it stands.
    }
}

std::vector<bool> SyncPageWriter::keptBack(const std::vector<Waiting>& rows, const std::vector<std::size_t>& failed) {
    // Who gives each value up, by (table, key, value), and who would take it.
    std::map<std::string, std::size_t> holders;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].local) continue;
        const auto& keys = uniqueKeys(rows[i].table->name);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (const auto value = keyValue(keys[k], rows[i], true)) {
                holders[rows[i].table->name + '\n' + std::to_string(k) + '\n' + *value] = i;
            }
        }
    }
    std::vector<bool> back(rows.size(), false);
    std::vector<std::size_t> work = failed;
    for (std::size_t i : failed) back[i] = true;
    // A row kept back keeps its values; any row that takes one of them is kept back too.
    std::map<std::size_t, std::vector<std::size_t>> takers;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& keys = uniqueKeys(rows[i].table->name);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const auto value = keyValue(keys[k], rows[i], false);
            if (!value) continue;
            const auto holder = holders.find(rows[i].table->name + '\n' + std::to_string(k) + '\n' + *value);
            if (holder != holders.end() && holder->second != i) takers[holder->second].push_back(i);
        }
    }
    while (!work.empty()) {
        const std::size_t i = work.back();
        work.pop_back();
        for (std::size_t taker : takers[i]) {
            if (back[taker]) continue;
            back[taker] = true;
            work.push_back(taker);
        }
    }
    return back;
}

std::optional<std::string> SyncPageWriter::keyValue(const UniqueKey& key, const Waiting& waiting, bool local) {
    Json values = Json::array();
    for (const std::string& column : key.columns) {
        const Json* source = nullptr;
        if (!local && waiting.row.contains(column)) {
            source = &waiting.row[column];
        } else if (waiting.local && waiting.local->contains(column)) {
            source = &(*waiting.local)[column];
        }
        // An empty value never collides.
        if (!source || source->is_null()) return std::nullopt;
        values.push_back(*source);
    }
    // Compared as text: a value the page writes in another form than the database does costs
    // no more than one more round.
    return values.dump();
}

const std::vector<SyncPageWriter::UniqueKey>& SyncPageWriter::uniqueKeys(const std::string& table) {
    const auto known = uniqueKeys_.find(table);
    if (known != uniqueKeys_.end()) return known->second;
    std::set<std::string> nullable;
    for (const Json& column : txn_.query("SELECT name, \"notnull\" AS required, pk FROM pragma_table_info(?)",
                                         Json::array({table}))) {
        if (column["required"] == 0 && column["pk"] == 0) nullable.insert(column["name"].get<std::string>());
    }
    std::vector<UniqueKey> keys;
    for (const Json& index : txn_.query("SELECT name FROM pragma_index_list(?) WHERE \"unique\" = 1 AND origin <> 'pk'",
                                        Json::array({table}))) {
        UniqueKey key;
        for (const Json& column : txn_.query("SELECT name FROM pragma_index_info(?) ORDER BY seqno",
                                             Json::array({index["name"]}))) {
            key.columns.push_back(column["name"]);
        }
        // The company names which books the value belongs to, not the value: another column goes
        // aside, an empty one where the table allows it.
        for (const std::string& column : key.columns) {
            if (column == "company_id") continue;
            key.asideColumn = column;
            key.asideToNull = nullable.count(column) > 0;
            if (key.asideToNull) break;
        }
        if (!key.asideColumn.empty()) keys.push_back(std::move(key));
    }
    return uniqueKeys_.emplace(table, std::move(keys)).first->second;
}

}  // namespace qv
