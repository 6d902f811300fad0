#include "db/YearNumberKeys.h"

#include "base/AppLogger.h"
#include "db/AppSchema.h"
#include "db/Database.h"
#include "db/Txn.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qv {

namespace {

constexpr const char* kYearNumberKeysCaller = "YearNumberKeys";

struct DatedTable {
    const char* name;
    const char* dateColumn;
};

const DatedTable kTables[] = {{"challan", "doc_date"}, {"order_entry", "order_date"}};

bool has(const std::vector<std::string>& columns, const std::string& column) {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

bool keyedWithoutYear(DbSession& session, const DatedTable& table) {
    const std::vector<std::string> columns = session.columnsOf(table.name);
    return !columns.empty() && !has(columns, "fy_id");
}

// The live year whose span holds the row's date, and on the instant one year ends and the next
// starts, the next. A deleted year may still overlap the live ones; it never takes a row, so a
// row that only such a year holds keeps an empty year.
std::string yearOfRow(DbSession& session, const DatedTable& table) {
    if (session.columnsOf("financial_year").empty()) return "NULL";
    return std::string("(SELECT y.fy_id FROM financial_year y WHERE y.company_id = o.company_id") +
           " AND y.is_deleted = 0 AND y.start_date <= o." + table.dateColumn + " AND y.end_date >= o." +
           table.dateColumn + " ORDER BY y.start_date DESC LIMIT 1)";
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

}  // namespace qv
