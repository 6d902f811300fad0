#include "server/ClientRowCheck.h"

#include "base/Decimal.h"
#include "db/AppSchema.h"
#include "domain/AmountLimit.h"
#include "server/FinancialYearCalc.h"
#include "server/ServerDb.h"
#include "server/ServerError.h"
#include "server/SyncTableList.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qv {

namespace {

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

std::string insertSql(const std::string& table, const std::vector<const std::string*>& columns) {
    std::string names;
    std::string marks;
    for (const std::string* column : columns) {
        names += (names.empty() ? "" : ", ") + quotedName(*column);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + quotedName(table) + " (" + names + ") VALUES (" + marks + ")";
}

void bindValue(ServerStmt& stmt, int index, const Json& value) {
    if (value.is_string()) {
        stmt.bind(index, value.get<std::string>());
    } else if (value.is_boolean()) {
        stmt.bind(index, std::int64_t{value.get<bool>() ? 1 : 0});
    } else if (value.is_number_integer()) {
        stmt.bind(index, value.get<std::int64_t>());
    } else if (value.is_number()) {
        stmt.bindReal(index, value.get<double>());
    } else {
        stmt.bindNull(index);
    }
}

template <typename Where>
void checkBounds(const Json& value, const Where& where) {
    if (value.is_boolean()) return;
    const std::int64_t number = value.get<std::int64_t>();
    if (number < -ClientRowCheck::kMaxWholeNumber || number > ClientRowCheck::kMaxWholeNumber) {
        throw ServerError(400, where() + " must lie within " + std::to_string(ClientRowCheck::kMaxWholeNumber) +
                                   " either side of 0");
    }
}

}  // namespace

std::optional<std::string> ClientRowCheck::versionFault(const std::string& name, std::int64_t version) {
    if (version < 1) return "Invalid change for " + name;
    if (version <= kMaxSyncVersion) return std::nullopt;
    // Shown as it stands on the machine that sent the change, beside the row it names.
    return "It has been changed more times than sync can count (" + std::to_string(version) +
           " changes), so the server cannot take this change. Make a new one with its details and delete "
           "this one, and the new one syncs as usual.";
}

ClientRowCheck::ClientRowCheck() : layout_(":memory:") {
    for (const std::string& statement : AppSchema::createTableStatements()) layout_.exec(statement);
    // Declared types map to the kinds of value SQLite's type affinity rules give them.
    for (const SyncTableInfo& table : SyncTableList::all()) {
        auto info = layout_.prepare("SELECT name, type FROM pragma_table_info(?)");
        info.bind(1, table.name);
        auto& columns = columns_[table.name];
        while (info.step()) {
            const std::string type = upper(info.text(1));
            Kind kind = Kind::Any;
            if (holds(type, "INT")) kind = Kind::Integer;
            else if (holds(type, "CHAR") || holds(type, "CLOB") || holds(type, "TEXT")) kind = Kind::Text;
            else if (holds(type, "REAL") || holds(type, "FLOA") || holds(type, "DOUB")) kind = Kind::Real;
            columns[info.text(0)] = kind;
        }
        readKeys(table.name);
        std::vector<const std::string*> all;
        auto& places = columnPlaces_[table.name];
        for (const auto& [column, kind] : columns) {
            places.emplace(column, all.size());
            all.push_back(&column);
        }
        wholeRowInserts_[table.name] = insertSql(table.name, all);
        removals_[table.name] = "DELETE FROM " + quotedName(table.name) + " WHERE " + quotedName(table.primaryKey) + " = ?";
    }
}

void ClientRowCheck::readKeys(const std::string& table) {
    auto& keys = uniqueKeys_[table];
    auto indexes = layout_.prepare("SELECT name FROM pragma_index_list(?) WHERE \"unique\" = 1 AND origin <> 'pk'");
    indexes.bind(1, table);
    while (indexes.step()) {
        auto columns = layout_.prepare("SELECT name FROM pragma_index_info(?) ORDER BY seqno");
        columns.bind(1, indexes.text(0));
        std::vector<std::string> key;
        while (columns.step()) key.push_back(columns.text(0));
        if (!key.empty()) keys.push_back(std::move(key));
    }
    // Every reference of the clients' layout names its parent's primary key; one that did not
    // could not be looked up by row id and is left to the clients.
    auto foreign = layout_.prepare("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?)");
    foreign.bind(1, table);
    while (foreign.step()) {
        const SyncTableInfo* parent = SyncTableList::find(foreign.text(0));
        if (parent && (foreign.isNull(2) || foreign.text(2) == parent->primaryKey)) {
            references_[table].push_back(Reference{foreign.text(1), parent->name});
        }
    }
}

const std::vector<std::vector<std::string>>& ClientRowCheck::uniqueKeys(const std::string& table) const {
    static const std::vector<std::vector<std::string>> none;
    const auto it = uniqueKeys_.find(table);
    return it == uniqueKeys_.end() ? none : it->second;
}

const std::vector<ClientRowCheck::Reference>& ClientRowCheck::references(const std::string& table) const {
    static const std::vector<Reference> none;
    const auto it = references_.find(table);
    return it == references_.end() ? none : it->second;
}

void ClientRowCheck::check(const std::string& table, const std::string& rowId, const Json& row) {
    checkTypes(table, rowId, row);
    checkFigures(table, row);
    if (inTrial_) {
        tryInsert(table, rowId, row);
    } else {
        Trial trial(*this);
        tryInsert(table, rowId, row);
    }
}

ClientRowCheck::Trial::Trial(ClientRowCheck& check) : check_(check), lock_(check.layout_.lock()) {
    check_.layout_.prepare("SAVEPOINT client_row_check").run();
    check_.inTrial_ = true;
}

ClientRowCheck::Trial::~Trial() {
    check_.inTrial_ = false;
    try {
        check_.layout_.prepare("ROLLBACK TO client_row_check").run();
        check_.layout_.prepare("RELEASE client_row_check").run();
    } catch (const std::exception&) {
        // An in-memory savepoint that cannot be rolled back leaves nothing to mend here.
    }
}

void ClientRowCheck::checkTypes(const std::string& table, const std::string& rowId, const Json& row) const {
    const auto known = columns_.find(table);
    if (known == columns_.end()) throw ServerError(400, "Unknown table " + table);
    std::size_t bytes = 0;
    for (const auto& [column, value] : row.items()) {
        bytes += column.size() + (value.is_string() ? value.get_ref<const std::string&>().size() : kBytesPerValue);
        const auto it = known->second.find(column);
        if (it == known->second.end()) {
            throw ServerError(400, "Unknown column " + column + " in " + table + " " + rowId);
        }
        if (value.is_null()) continue;  // whether it may be empty is the table's to say
        // Built only for a refusal: a page of sound rows should not pay for messages.
        const auto where = [&] { return "Column " + column + " of " + table + " " + rowId; };
        // An integer above the signed 64-bit range would be stored as a rounded real.
        const bool wholeNumber = value.is_boolean() || (value.is_number_integer() &&
                                 !(value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX));
        switch (it->second) {
            case Kind::Text:
                if (!value.is_string()) throw ServerError(400, where() + " must be text");
                // Every client reads a quantity as an exact decimal, and fails on one it cannot.
                if (AmountLimit::isQuantityColumn(column) && !Decimal::parse(value.get_ref<const std::string&>())) {
                    throw ServerError(400, where() + " must be a number");
                }
                break;
            case Kind::Integer:
                if (!wholeNumber) throw ServerError(400, where() + " must be a whole number");
                if (column != "sync_version") {
                    checkBounds(value, where);
                } else if (auto fault = versionFault(table + " " + rowId,
                                                     value.is_boolean() ? value.get<bool>() : value.get<std::int64_t>())) {
                    throw ServerError(400, *fault);
                }
                break;
            case Kind::Real:
                if (!value.is_number()) throw ServerError(400, where() + " must be a number");
                break;
            case Kind::Any:
                if (value.is_object() || value.is_array()) throw ServerError(400, where() + " must be a single value");
                break;
        }
    }
    if (bytes > kMaxRowBytes) {
        throw ServerError(400, table + " " + rowId + " is too large to sync (" + std::to_string((bytes + 1023) / 1024) +
                                   " KB, at most " + std::to_string(kMaxRowBytes / 1024) + " KB)");
    }
}

void ClientRowCheck::checkFigures(const std::string& table, const Json& row) const {
    // Every client holds such a row aside when it pulls it.
    if (auto fault = AmountLimit::rowError(row)) throw ServerError(400, *fault);
    // Years are made by the server, one for each start; a row of another start is no year, and
    // thousands of them once made every pull and sign-in of the company read them all.
    if (table == "financial_year" && !FinancialYearCalc::isYearStart(row.value("start_date", std::int64_t{0}))) {
        throw ServerError(400, "A financial year starts on 1 April of a year from " +
                                   std::to_string(FinancialYearCalc::kFirstYear) + " to " +
                                   std::to_string(FinancialYearCalc::kLastYear));
    }
}

void ClientRowCheck::tryInsert(const std::string& table, const std::string& rowId, const Json& row) {
    // Names come from the table's own column list (every name of the row was checked against it
    // above), in one fixed order, so whole rows of a table always make the same statement; values are bound.
    // The row's members are placed by their column's position, found once each: looking every
    // column up in the row instead walks the row's members once per column.
    const auto& places = columnPlaces_.at(table);
    std::vector<const Json*> placed(places.size(), nullptr);
    for (const auto& [column, value] : row.items()) placed[places.at(column)] = &value;
    std::vector<const Json*> values;
    std::vector<const std::string*> names;
    std::size_t place = 0;
    for (const auto& [column, kind] : columns_.at(table)) {
        if (const Json* value = placed[place++]) {
            names.push_back(&column);
            values.push_back(value);
        }
    }
    std::string refusal;
    try {
        // Only the statements for whole rows are kept prepared, so odd column sets cannot grow the cache.
        const bool whole = values.size() == columns_.at(table).size();
        ServerStmt insert = whole ? layout_.prepare(wholeRowInserts_.at(table))
                                  : ServerStmt(layout_.handle(), insertSql(table, names));
        for (std::size_t i = 0; i < values.size(); ++i) bindValue(insert, static_cast<int>(i) + 1, *values[i]);
        insert.run();
        // Removed at once, so the next row of the page meets an empty table, as each did alone.
        layout_.prepare(removals_.at(table)).bind(1, rowId).run();
    } catch (const std::runtime_error& error) {
        refusal = error.what();
    }
    if (!refusal.empty()) {
        // "statement failed: NOT NULL constraint failed: party.party_mobile" -> the constraint part.
        const auto colon = refusal.find(": ");
        throw ServerError(400, "The clients cannot store " + table + " " + rowId + ": " +
                                   (colon == std::string::npos ? refusal : refusal.substr(colon + 2)));
    }
}

}  // namespace qv
