#include "services/sync/SyncRowWriter.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "db/DbError.h"
#include "db/documents/LostPostings.h"
#include "db/Txn.h"
#include "db/sync/SyncHeldRows.h"
#include "domain/documents/ConvertedOrder.h"
#include "domain/documents/PostedVersion.h"
#include "domain/AmountLimit.h"
#include "services/sync/SyncInsertBatch.h"
#include "services/sync/TableMeta.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace qv {

namespace {

// A unique key or a reference that this database's own rows break: what another machine's row
// may run into here, and what renaming a local row or a later parent resolves. Other refusals
// (an empty required column, a value outside its set) are faults of the row itself.
bool isKeyConflict(const DbError& error) {
    return error.extendedCode() == SQLITE_CONSTRAINT_UNIQUE || error.extendedCode() == SQLITE_CONSTRAINT_FOREIGNKEY;
}

std::string quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

// "INSERT INTO t (a, b) VALUES (?, ?), (?, ?)": `rows` rows of the columns.
std::string insertSql(const std::string& table, const std::vector<std::string>& columns, std::size_t rows) {
    std::string names;
    std::string marks = "(";
    for (const std::string& column : columns) {
        names += (names.empty() ? "" : ", ") + quoted(column);
        marks += marks.size() == 1 ? "?" : ", ?";
    }
    marks += ")";
    std::string sql = "INSERT INTO " + quoted(table) + " (" + names + ") VALUES " + marks;
    for (std::size_t i = 1; i < rows; ++i) sql += ", " + marks;
    return sql;
}

bool isPlain(const Json& row) {
    return row.is_object() && std::none_of(row.begin(), row.end(), [](const Json& value) {
        return value.is_boolean() || value.is_array() || value.is_object();
    });
}

Json normalisedValue(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_array() || value.is_object()) return value.dump();
    return value;
}

// A column's default as the schema gives it (an expression of this file's own schema, not a value
// from the wire), evaluated: what an insert without the column stores.
Json valueOf(Txn& txn, const Json& defaultExpression) {
    return txn.queryOne("SELECT " + defaultExpression.get<std::string>() + " AS value")->at("value");
}

}  // namespace

SyncRowWriter::SyncRowWriter(Txn& txn) : txn_(txn), paused_(txn), mayHoldRows_(SyncHeldRows::any(txn)) {}

Json SyncRowWriter::normalised(const Json& row) {
    Json out = Json::object();
    for (const auto& [key, value] : row.items()) out[key] = normalisedValue(value);
    return out;
}

const SyncRowWriter::Columns& SyncRowWriter::columnsOf(const TableMetaEntry& table) {
    const auto known = columns_.find(table.name);
    if (known != columns_.end()) return known->second;
    Columns columns;
    for (const Json& column : txn_.query("SELECT name, \"notnull\" AS required, dflt_value AS fallback, pk "
                                         "FROM pragma_table_info(?)",
                                         Json::array({table.name}))) {
        const std::string& name = column["name"].get_ref<const std::string&>();
        columns.names.insert(name);
        const Json& fallback = column["fallback"];
        if (column["pk"] != 0 || (fallback.is_null() && column["required"] != 0)) continue;
        columns.cleared.emplace_back(name, fallback.is_null() ? Json(nullptr) : valueOf(txn_, fallback));
    }
    if (columns.names.empty()) throw AppError("Unknown table " + table.name);
    return columns_.emplace(table.name, std::move(columns)).first->second;
}

void SyncRowWriter::requireColumns(const TableMetaEntry& table, const Json& row) {
    const std::set<std::string>& known = columnsOf(table).names;
    if (!row.is_object() || row.empty()) throw AppError("No values given for table " + table.name);
    for (const auto& [key, value] : row.items()) {
        if (!known.count(key)) throw AppError("Unknown column " + key + " in table " + table.name);
    }
}

bool SyncRowWriter::isPlainNewRow(const TableMetaEntry& table, const Json& row) {
    if (!isPlain(row)) return false;
    requireColumns(table, row);
    if (AmountLimit::rowError(row)) return false;
    const auto key = row.find(table.primaryKey);
    return key != row.end() && key->is_string() &&
           localStand(table, *key, Json(nullptr), Json::object()) == LocalStand::Absent;
}

bool SyncRowWriter::insertAll(const SyncInsertBatch& batch) {
    const TableMetaEntry& table = batch.table();
    try {
        txn_.execute(insertSql(table.name, batch.columns(), batch.ids().size()), batch.values());
    } catch (const DbError& error) {
        // The statement undid itself: none of the rows is written.
        if (isKeyConflict(error)) return false;
        throw;
    }
    if (mayHoldRows_) {
        for (const std::string& rowId : batch.ids()) SyncHeldRows::release(txn_, table.name, rowId);
    }
    return true;
}

void SyncRowWriter::upsert(const TableMetaEntry& table, const Json& row) {
    // Most rows hold plain values only and are written as they came, not copied once more.
    const bool plain = isPlain(row);
    const std::optional<Json> converted = plain ? std::nullopt : std::optional<Json>(normalised(row));
    const Json& values = plain ? row : *converted;
    requireColumns(table, values);
    if (const std::optional<std::string> refusal = AmountLimit::rowError(values)) throw AppError(*refusal);
    if (!values.contains(table.primaryKey)) throw AppError("Row of " + table.name + " has no " + table.primaryKey);
    const Json& key = values[table.primaryKey];
    const Json version = values.contains("sync_version") ? values["sync_version"] : Json(nullptr);
    const LocalStand local = localStand(table, key, version, values);
    if (local == LocalStand::Absent) {
        std::vector<std::string> columns;
        Json args = Json::array();
        for (const auto& [column, value] : values.items()) {
            columns.push_back(column);
            args.push_back(value);
        }
        txn_.execute(insertSql(table.name, columns, 1), args);
        return;
    }
    if (local == LocalStand::Keeps) return;
    // Noted before the row goes: its number and year find what the posting booked.
    if (local == LocalStand::PostingLost) LostPostings::note(txn_, table.name, key.get<std::string>());
    if (local == LocalStand::ConversionLost) {
        LostPostings::noteConversion(txn_, key.get<std::string>(), ConvertedOrder::invoiceOf(values));
    }
    std::string sets;
    Json args = Json::array();
    for (const auto& [column, value] : values.items()) {
        sets += (args.empty() ? "" : ", ") + quoted(column) + " = ?";
        args.push_back(value);
    }
    clearAbsent(table, values, sets, args);
    args.push_back(key);
    txn_.execute("UPDATE " + quoted(table.name) + " SET " + sets + " WHERE " + quoted(table.primaryKey) + " = ?", args);
    SyncOutbox::forget(txn_, table.name, key.get<std::string>());
}

void SyncRowWriter::clearAbsent(const TableMetaEntry& table, const Json& values, std::string& sets, Json& args) {
    const Columns& columns = columnsOf(table);
    // Every key of the row is a column of the table, so a row as long as the table leaves none out.
    if (values.size() >= columns.names.size()) return;
    // Stored as the server holds it: a local value the row leaves out would name, say, a save of
    // the document's lines that the server's version never saw.
    for (const auto& [column, cleared] : columns.cleared) {
        if (values.contains(column)) continue;
        sets += ", " + quoted(column) + " = ?";
        args.push_back(cleared);
    }
}

void SyncRowWriter::upsertOrHold(const TableMetaEntry& table, const Json& row, const std::string& companyId) {
    const std::optional<std::string> conflict = upsertOrConflict(table, row, companyId);
    if (conflict) holdRow(table, row[table.primaryKey].get<std::string>(), row, companyId, *conflict);
}

std::optional<std::string> SyncRowWriter::upsertOrConflict(const TableMetaEntry& table, const Json& row,
                                                           const std::string& companyId) {
    const std::string rowId = row.contains(table.primaryKey) && row[table.primaryKey].is_string()
                                  ? row[table.primaryKey].get<std::string>()
                                  : std::string();
    if (const std::optional<std::string> refusal = AmountLimit::rowError(row); refusal && !rowId.empty()) {
        holdRow(table, rowId, row, companyId, *refusal);
        return std::nullopt;
    }
    // A refused statement undoes itself and nothing else (the write is one INSERT or UPDATE, and
    // the local schema has no deferred keys), so a row needs no savepoint of its own.
    try {
        upsert(table, row);
    } catch (const DbError& error) {
        if (!isKeyConflict(error) || rowId.empty()) throw;
        return std::string(error.what());
    }
    if (mayHoldRows_) SyncHeldRows::release(txn_, table.name, rowId);
    return std::nullopt;
}

void SyncRowWriter::holdRow(const TableMetaEntry& table, const std::string& rowId, const Json& row,
                            const std::string& companyId, const std::string& reason) {
    AppLogger::w("Kept aside " + table.name + " " + rowId + ": " + reason, "SyncRowWriter");
    SyncHeldRows::hold(txn_, companyId, table.name, rowId, row, reason, Clock::now());
    mayHoldRows_ = true;
}

SyncRowWriter::LocalStand SyncRowWriter::localStand(const TableMetaEntry& table, const Json& key,
                                                   const Json& version, const Json& pulled) {
    const bool postedKind = PostedVersion::isPostedKind(table.name);
    const bool order = ConvertedOrder::isOrderTable(table.name);
    const auto local = txn_.queryOne("SELECT t.sync_version AS version, EXISTS (SELECT 1 FROM sync_outbox o "
                                     "WHERE o.table_name = ? AND o.row_id = t." + quoted(table.primaryKey) +
                                         ") AS queued" + (postedKind ? ", t.status, t.line_save, t.doc_number" : "") +
                                         (order ? std::string(", t.") + ConvertedOrder::kColumn : "") + " FROM " +
                                         quoted(table.name) + " t WHERE t." + quoted(table.primaryKey) + " = ?",
                                     Json::array({table.name, key}));
    if (!local) return LocalStand::Absent;
    // The server stores no posting over another, so a posting it sends over a different one here
    // was stored first: the one made here lost, whatever the versions.
    if (postedKind && PostedVersion::twoPostings(table.name, pulled, *local)) return LocalStand::PostingLost;
    // Nor a conversion of an order over another.
    if (order && ConvertedOrder::twoConversions(table.name, pulled, *local)) return LocalStand::ConversionLost;
    // A posting here not yet pushed stays, and the server takes it over the draft it sends; a
    // posting from elsewhere replaces a draft edit here, which the server refuses.
    switch (PostedVersion::between(table.name, PostedVersion::isPosted(pulled),
                                   postedKind && PostedVersion::isPosted(*local))) {
        case PostedVersion::Stand::Incoming: return LocalStand::Yields;
        case PostedVersion::Stand::Stored: return LocalStand::Keeps;
        case PostedVersion::Stand::Undecided: break;
    }
    const Json& localVersion = (*local)["version"];
    if (!localVersion.is_number()) return LocalStand::Yields;
    if (!version.is_number() || version < localVersion) return LocalStand::Keeps;
    // The same version from elsewhere loses to a local change still on its way: that change goes
    // with the next push and the server, which settles a tie by arrival, then keeps it too.
    const bool queued = (*local)["queued"].is_number() && (*local)["queued"].get<std::int64_t>() != 0;
    return version == localVersion && queued ? LocalStand::Keeps : LocalStand::Yields;
}

bool SyncRowWriter::holdsRow(const TableMetaEntry& table, const std::string& rowId) {
    return localStand(table, Json(rowId), Json(nullptr), Json::object()) != LocalStand::Absent;
}

void SyncRowWriter::letGoOfHeld(const TableMetaEntry& table, const std::string& rowId) {
    if (mayHoldRows_) SyncHeldRows::release(txn_, table.name, rowId);
}

}  // namespace qv
