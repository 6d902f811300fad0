#include "db/YearNumberKeys.h"

#include "base/AppLogger.h"
#include "db/AppSchema.h"
#include "db/Database.h"
#include "db/Txn.h"
#include "db/sync/SyncOutbox.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qv {

namespace {

constexpr const char* kYearNumberKeysCaller = "YearNumberKeys";

struct DatedTable {
    const char* name;
    const char* dateColumn;
    const char* key;
};

const DatedTable kTables[] = {{"challan", "doc_date", "doc_id"}, {"order_entry", "order_date", "order_entry_id"}};

bool has(const std::vector<std::string>& columns, const std::string& column) {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

bool keyedWithoutYear(DbSession& session, const DatedTable& table) {
    const std::vector<std::string> columns = session.columnsOf(table.name);
    return !columns.empty() && !has(columns, "fy_id");
}

// The live year whose span holds the date of `row` (a column prefix: "o.", "NEW."), and on the
// instant one year ends and the next starts, the next. A deleted year may still overlap the live
// ones; it never takes a row, so a row that only such a year holds keeps an empty year.
std::string yearHolding(const DatedTable& table, const std::string& row) {
    const std::string date = row + table.dateColumn;
    return "(SELECT y.fy_id FROM financial_year y WHERE y.company_id = " + row +
           "company_id AND y.is_deleted = 0 AND y.start_date <= " + date + " AND y.end_date >= " + date +
           " ORDER BY y.start_date DESC LIMIT 1)";
}

std::string yearOfRow(DbSession& session, const DatedTable& table) {
    if (session.columnsOf("financial_year").empty()) return "NULL";
    return yearHolding(table, "o.");
}

std::string withoutYear(const std::string& row) { return "(" + row + "fy_id IS NULL OR " + row + "fy_id = '')"; }

std::string triggerName(const DatedTable& table, const char* event) {
    return std::string("year_of_") + table.name + "_on_" + event;
}

// A row stored without a year, whichever way it came (a pull of rows the server kept from the
// program before, a machine still on it, any other write), takes the year holding its date in the
// statement that stores it, so every machine finds the same challan behind each stock movement.
std::vector<std::string> yearTriggers(const DatedTable& table) {
    const std::string year = yearHolding(table, "NEW.");
    const std::string fill = " WHEN " + withoutYear("NEW.") + " AND " + year + " IS NOT NULL BEGIN UPDATE " +
                             table.name + " SET fy_id = " + year + " WHERE " + table.key + " = NEW." + table.key +
                             "; END";
    return {"CREATE TRIGGER " + triggerName(table, "insert") + " AFTER INSERT ON " + table.name + fill,
            "CREATE TRIGGER " + triggerName(table, "update") + " AFTER UPDATE OF fy_id, company_id, " +
                table.dateColumn + " ON " + table.name + fill};
}

bool hasYearTriggers(DbSession& session, const DatedTable& table) {
    const auto row = session.queryOne(
        "SELECT COUNT(*) AS found FROM sqlite_master WHERE type = 'trigger' AND name IN (?, ?)",
        Json::array({triggerName(table, "insert"), triggerName(table, "update")}));
    return row && row->at("found").get<std::int64_t>() == 2;
}

bool takesYears(DbSession& session, const DatedTable& table) {
    return has(session.columnsOf(table.name), "fy_id") && !session.columnsOf("financial_year").empty();
}

// The triggers, and the year for rows a pull stored without one before they were there. A row
// whose number its year already holds keeps an empty year rather than keep the book from opening.
void installYearTriggers(Txn& txn, const DatedTable& table) {
    const std::string name = table.name;
    txn.execute("DROP TRIGGER IF EXISTS " + triggerName(table, "insert"));
    txn.execute("DROP TRIGGER IF EXISTS " + triggerName(table, "update"));
    for (const std::string& sql : yearTriggers(table)) txn.execute(sql);
    const std::string year = yearHolding(table, name + ".");
    txn.execute("UPDATE OR IGNORE " + name + " SET fy_id = " + year + " WHERE " + withoutYear(name + ".") + " AND " + year +
                " IS NOT NULL");
}

void rebuild(Txn& txn, const DatedTable& table) {
    const std::string name = table.name;
    const std::string before = name + "_before_year_keys";
    const std::vector<std::string> oldColumns = txn.columnsOf(name);
    // Its indexes and triggers go with the old table; the open procedure makes them again.
    txn.execute("ALTER TABLE " + name + " RENAME TO " + before);
    txn.execute(AppSchema::createTableStatement(name));
    std::string kept;
    for (const std::string& column : txn.columnsOf(name)) {
        if (has(oldColumns, column)) kept += "\"" + column + "\", ";
    }
    txn.execute("INSERT INTO " + name + " (" + kept + "fy_id) SELECT " + kept + yearOfRow(txn, table) + " FROM " +
                before + " o");
    txn.execute("DROP TABLE " + before);
    for (const std::string& sql : AppSchema::createIndexStatements(name)) txn.execute(sql);
    AppLogger::i("Numbers of " + name + " are now kept unique within each financial year", kYearNumberKeysCaller);
}

}  // namespace

void YearNumberKeys::upgrade(Database& db) {
    const auto stale = [&db](const DatedTable& table) { return keyedWithoutYear(db, table); };
    if (std::none_of(std::begin(kTables), std::end(kTables), stale)) return;
    Txn txn(db, Txn::Mode::Exclusive);
    // Looked at again under the lock: another process may have made the change meanwhile.
    for (const DatedTable& table : kTables) {
        if (keyedWithoutYear(txn, table)) rebuild(txn, table);
    }
    txn.commit();
}

void YearNumberKeys::install(Database& db) {
    const auto missing = [&db](const DatedTable& table) {
        return takesYears(db, table) && !hasYearTriggers(db, table);
    };
    if (std::none_of(std::begin(kTables), std::end(kTables), missing)) return;
    Txn txn(db, Txn::Mode::Exclusive);
    {
        // The years are this machine's reading of the rows, as the upgrade's are: nothing to send.
        // Resumed before the commit, which would otherwise keep the queue paused for good.
        SyncOutbox::Paused paused(txn);
        for (const DatedTable& table : kTables) {
            if (takesYears(txn, table) && !hasYearTriggers(txn, table)) installYearTriggers(txn, table);
        }
    }
    txn.commit();
}

}  // namespace qv
