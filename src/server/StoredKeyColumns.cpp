#include "server/StoredKeyColumns.h"

#include "server/FinancialYearCalc.h"
#include "server/SyncTableList.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qv {

namespace {

// The value as SQLite compared it when it was read out of the JSON text: true and false as 1 and 0.
Json comparable(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // SQLite holds 2.0 equal to 2; a key of several members is compared as one text.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15) {
            return static_cast<std::int64_t>(number);
        }
    }
    return value;
}

// Challans and orders are numbered afresh every financial year and are unique within the year
// holding their date. The year is read from that date, not from the row's fy_id, so rows stored
// before the clients kept a year on them are held to it as well.
const char* yearDateColumn(const std::string& table) {
    if (table == "challan") return "doc_date";
    if (table == "order_entry") return "order_date";
    return nullptr;
}

// The key member `column` of `row` as compared; null when it is empty.
Json member(const std::string& column, const Json& row, const std::string& table) {
    const char* dateColumn = column == "fy_id" ? yearDateColumn(table) : nullptr;
    const auto it = row.find(dateColumn ? dateColumn : column);
    if (it == row.end() || it->is_null()) return nullptr;
    if (!dateColumn) return comparable(*it);
    // A date outside the years the books keep lies in no year, as on the clients.
    if (!it->is_number_integer()) return nullptr;
    const std::int64_t date = it->get<std::int64_t>();
    if (date < FinancialYearCalc::forStartYear(FinancialYearCalc::kFirstYear).startMs ||
        date > FinancialYearCalc::forStartYear(FinancialYearCalc::kLastYear).endMs) {
        return nullptr;
    }
    return FinancialYearCalc::containing(date).startYear;
}

}  // namespace

StoredKeyColumns::StoredKeyColumns(ServerDb& db, const ClientRowCheck& layout) : db_(db), layout_(layout) {
    for (const SyncTableInfo& table : SyncTableList::all()) {
        count_ = std::max(count_, static_cast<int>(layout_.uniqueKeys(table.name).size()));
    }
    addColumns();
    fillWhenLayoutChanged();
    createIndexes();
}

std::string StoredKeyColumns::indexName(const std::string& table, int n) {
    return "idx_sync_rows_keycol_" + table + "_" + std::to_string(n);
}

std::optional<Json> StoredKeyColumns::keyValue(const std::vector<std::string>& key, const Json& row,
                                               const std::string& table) {
    if (key.size() == 1) {
        Json value = member(key.front(), row, table);
        if (value.is_null()) return std::nullopt;
        return value;
    }
    // A key of several members is compared as one text: the members' list, written out as JSON.
    // Written member by member, which is what a JSON list of them dumps to, without building one.
    std::string text = "[";
    for (const std::string& column : key) {
        const Json value = member(column, row, table);
        if (value.is_null()) return std::nullopt;
        if (text.size() > 1) text += ',';
        text += value.dump();
    }
    text += ']';
    return Json(std::move(text));
}

void StoredKeyColumns::bindValue(ServerStmt& stmt, int index, const Json& value) {
    if (value.is_string()) stmt.bind(index, value.get_ref<const std::string&>());
    else if (value.is_number_integer()) stmt.bind(index, value.get<std::int64_t>());
    else if (value.is_number_float()) stmt.bindReal(index, value.get<double>());
    else stmt.bind(index, value.dump());
}

bool StoredKeyColumns::bindKey(ServerStmt& stmt, int index, const std::vector<std::string>& key, const Json& row,
                               const std::string& table) {
    const auto value = keyValue(key, row, table);
    if (value) bindValue(stmt, index, *value);
    return value.has_value();
}

void StoredKeyColumns::bindKeys(ServerStmt& stmt, int first, const std::string& table, const Json& row) const {
    const auto& keys = layout_.uniqueKeys(table);
    for (int n = 0; n < count_; ++n) {
        const bool bound = n < static_cast<int>(keys.size()) && bindKey(stmt, first + n, keys[n], row, table);
        if (!bound) stmt.bindNull(first + n);
    }
}

void StoredKeyColumns::addColumns() {
    std::set<std::string> present;
    auto columns = db_.prepare("SELECT name FROM pragma_table_info('sync_rows')");
    while (columns.step()) present.insert(columns.text(0));
    for (int n = 1; n <= count_; ++n) {
        // No declared type: each value keeps the type it is bound with, as the JSON member had.
        if (!present.count(column(n))) db_.exec("ALTER TABLE sync_rows ADD COLUMN " + column(n));
    }
}

std::string StoredKeyColumns::layoutText() const {
    Json keys = Json::object();
    for (const SyncTableInfo& table : SyncTableList::all()) {
        if (!layout_.uniqueKeys(table.name).empty()) keys[table.name] = layout_.uniqueKeys(table.name);
    }
    return keys.dump();
}

void StoredKeyColumns::fillWhenLayoutChanged() {
    db_.exec("CREATE TABLE IF NOT EXISTS stored_key_layout (layout TEXT NOT NULL)");
    const std::string current = layoutText();
    {
        auto stored = db_.prepare("SELECT layout FROM stored_key_layout");
        if (stored.step() && stored.text(0) == current) return;
    }
    db_.inTransaction([&] {
        fill();
        db_.exec("DELETE FROM stored_key_layout");
        db_.prepare("INSERT INTO stored_key_layout (layout) VALUES (?)").bind(1, current).run();
    });
}

void StoredKeyColumns::fill() {
    // The indexes that read the keys out of the stored JSON, and those of another layout, go.
    std::vector<std::string> stale;
    {
        auto indexes = db_.prepare(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'sync_rows' "
            "AND (name GLOB 'idx_sync_rows_key_*' OR name GLOB 'idx_sync_rows_keycol_*')");
        while (indexes.step()) stale.push_back(indexes.text(0));
    }
    for (const std::string& name : stale) db_.exec("DROP INDEX IF EXISTS \"" + name + "\"");
    if (count_ == 0) return;
    std::string assignments;
    for (int n = 1; n <= count_; ++n) assignments += (n > 1 ? ", " : "") + column(n) + " = ?" + std::to_string(n);
    const std::string update =
        "UPDATE sync_rows SET " + assignments + " WHERE rowid = ?" + std::to_string(count_ + 1);
    auto rows = db_.prepare("SELECT rowid, table_name, payload FROM sync_rows");
    while (rows.step()) {
        auto stmt = db_.prepare(update);
        bindKeys(stmt, 1, rows.text(1), Json::parse(rows.text(2)));
        stmt.bind(count_ + 1, rows.integer(0)).run();
    }
}

void StoredKeyColumns::createIndexes() {
    for (const SyncTableInfo& table : SyncTableList::all()) {
        const int keys = static_cast<int>(layout_.uniqueKeys(table.name).size());
        for (int n = 1; n <= keys; ++n) {
            // Table names come from the clients' own layout, never from a request.
            db_.exec("CREATE INDEX IF NOT EXISTS " + indexName(table.name, n) + " ON sync_rows (tenant_id, " +
                     column(n) + ") WHERE table_name = '" + table.name + "'");
        }
    }
}

}  // namespace qv
