/*
 * Maintains one row of running sums per company and item, and hands it out only while the sums are
 * exact. `install` builds the table and its triggers and counts the existing movements in one
 * transaction; after that SQLite runs the triggers with every write to the movements. Triggers and
 * first count share the SQL fragments built here, so a movement has the same value in both. The
 * readers `ofItem` and `ofCompany` both pass through `totalsOf`, which withholds a row whose flags
 * or column types show a lost digit.
 */
#include "db/stock/StockTotals.h"

#include "db/Database.h"
#include "db/Txn.h"

#include <array>
#include <utility>
#include <vector>

namespace qv {

namespace {

// `millionthsSql` writes the same factor out as a literal, so the two must change together.
constexpr std::int64_t kMillionths = 1'000'000;
constexpr const char* kTotalsTable = "stock_item_total";
// `triggerStatements` takes these by position: insert, delete, update.
constexpr std::array<const char*, 3> kTotalsTriggers = {"stock_item_total_live_insert", "stock_item_total_live_delete",
                                                        "stock_item_total_live_update"};
// The triggers of an earlier version, which counted deleted movements too: a file that has them
// gets its totals counted again.
constexpr std::array<const char*, 3> kRetiredTriggers = {"stock_item_total_after_insert",
                                                         "stock_item_total_after_delete",
                                                         "stock_item_total_after_update"};

// The sum columns carry no NOT NULL and no strict type: a sum past 64 bits is stored as a REAL,
// and that is what the overflow check in `applySql` looks for.
constexpr const char* kCreateTotals = R"(CREATE TABLE IF NOT EXISTS stock_item_total (
  company_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  movements INTEGER NOT NULL DEFAULT 0,
  on_hand_micro INTEGER DEFAULT 0,
  cost_qty_micro INTEGER DEFAULT 0,
  cost_paise INTEGER DEFAULT 0,
  inexact_rows INTEGER NOT NULL DEFAULT 0,
  overflowed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (company_id, item_id)
) WITHOUT ROWID)";

// A challan's movements are looked up by its number (its saves and deletes, and the sync settling
// a challan saved on two machines); without this they read every movement of the company. The one
// index of these columns.
constexpr const char* kCreateRefIndex =
    "CREATE INDEX IF NOT EXISTS idx_stock_company_ref ON stock_transaction(company_id, ref_no)";

// ---- the quantity text as whole millionths, in SQL ----

// `column` as text without its sign.
std::string unsignedText(const std::string& column) {
    const std::string text = "CAST(" + column + " AS TEXT)";
    return "(CASE WHEN substr(" + text + ", 1, 1) IN ('-', '+') THEN substr(" + text + ", 2) ELSE " + text + " END)";
}

// Each member is an SQL expression to paste into a larger statement, not a value; SQLite evaluates
// it per row.
struct QtyParts {
    std::string digits;  // unsigned text
    std::string point;   // position of the point, 0 without
    std::string wholeLength;
    std::string fractionLength;
};

// For '-12.5' the expressions yield '12.5', 3, 2 and 1; for '12' they yield '12', 0, 2 and 0.
QtyParts partsOf(const std::string& column) {
    QtyParts parts;
    parts.digits = unsignedText(column);
    parts.point = "instr(" + parts.digits + ", '.')";
    parts.wholeLength = "(CASE WHEN " + parts.point + " = 0 THEN length(" + parts.digits + ") ELSE " + parts.point +
                        " - 1 END)";
    parts.fractionLength =
        "(CASE WHEN " + parts.point + " = 0 THEN 0 ELSE length(" + parts.digits + ") - " + parts.point + " END)";
    return parts;
}

// Plain decimal text (digits, at most one point, an optional sign) with at most 12 whole and 6
// fraction digits: its millionths fit 64 bits with room for sums.
std::string exactSql(const std::string& column) {
    // Trimming digits and points from '1e5' leaves 'e', so an exponent fails the test. A null
    // column makes the whole test null, which the CASE expressions around it send to ELSE, and the
    // row then counts as inexact.
    const QtyParts p = partsOf(column);
    return "(" + p.digits + " <> '' AND " + p.digits + " <> '.' AND trim(" + p.digits + ", '0123456789.') = '' AND " +
           "length(" + p.digits + ") - length(replace(" + p.digits + ", '.', '')) <= 1 AND " + p.wholeLength +
           " <= 12 AND " + p.fractionLength + " <= 6)";
}

// '-1.25' becomes -1 * (1 * 1000000 + 250000) = -1250000: the fraction '25' is padded with zeros
// on the right and cut to six digits. Text that fails `exactSql` contributes 0.
std::string millionthsSql(const std::string& column) {
    const QtyParts p = partsOf(column);
    const std::string fraction = "(CASE WHEN " + p.point + " = 0 THEN '' ELSE substr(" + p.digits + ", " + p.point +
                                 " + 1) END)";
    const std::string sign = "(CASE WHEN substr(CAST(" + column + " AS TEXT), 1, 1) = '-' THEN -1 ELSE 1 END)";
    return "(CASE WHEN " + exactSql(column) + " THEN " + sign + " * (CAST(substr(" + p.digits + ", 1, " +
           p.wholeLength + ") AS INTEGER) * 1000000 + CAST(substr(" + fraction +
           " || '000000', 1, 6) AS INTEGER)) ELSE 0 END)";
}

// Yields 1 exactly where `millionthsSql` falls back to 0. Taking such a movement out subtracts the
// same 1, so an item becomes exact again once its last inexact movement is gone.
std::string inexactSql(const std::string& column) {
    return "(CASE WHEN " + exactSql(column) + " THEN 0 ELSE 1 END)";
}

// ---- the trigger bodies ----

std::string itemKey(const std::string& row) {
    return "company_id = " + row + "company_id AND item_id = " + row + "item_id";
}

// A movement marked deleted (a posting undone) moves nothing.
std::string liveSql(const std::string& row) { return row + "is_deleted = 0"; }

// Gives the UPDATE in `applySql` a zero row to work on, filled from the column defaults. The NOT
// EXISTS test does the work of an OR IGNORE, which the conflict clause of the outer statement
// would override inside a trigger.
std::string ensureRowSql(const std::string& row) {
    return std::string("INSERT INTO ") + kTotalsTable + " (company_id, item_id) SELECT " + row + "company_id, " + row +
           "item_id WHERE " + liveSql(row) + " AND NOT EXISTS (SELECT 1 FROM " + kTotalsTable + " WHERE " +
           itemKey(row) + ");";
}

// Adds (op "+") or takes out (op "-") one movement; a sum that left the 64-bit integers (or met an
// amount that is not whole paise) flags the item for good, since the engine's arithmetic on it
// is no longer exact.
std::string applySql(const std::string& row, const std::string& op) {
    const std::string qty = millionthsSql(row + "qty");
    const std::string bearing = StockTotals::costBearingSql(row);
    // The first UPDATE applies only to a live movement. The second then looks at the stored types,
    // because SQLite turns an integer sum that overflows into a REAL instead of failing. No
    // trigger clears the flag: subtracting later does not bring the lost digits back.
    return std::string("UPDATE ") + kTotalsTable + " SET movements = movements " + op + " 1, on_hand_micro = on_hand_micro " +
           op + " " + qty + ", cost_qty_micro = cost_qty_micro " + op + " (CASE WHEN " + bearing + " THEN " + qty +
           " ELSE 0 END), cost_paise = cost_paise " + op + " (CASE WHEN " + bearing + " THEN " + row +
           "unit_amount_paise ELSE 0 END), inexact_rows = inexact_rows " + op + " " + inexactSql(row + "qty") +
           " WHERE " + itemKey(row) + " AND " + liveSql(row) + "; UPDATE " + kTotalsTable +
           " SET overflowed = 1 WHERE " + itemKey(row) +
           " AND overflowed = 0 AND (typeof(on_hand_micro) <> 'integer' OR typeof(cost_qty_micro) <> 'integer' OR "
           "typeof(cost_paise) <> 'integer');";
}

// An update takes the old values out before the new ones go in: a quantity changed from 5 to 8
// moves the sum by -5 and +8, and a movement given another item leaves one row and enters the
// other. The delete needs no `ensureRowSql`, since a live movement already has its row.
std::vector<std::string> triggerStatements() {
    return {
        std::string("CREATE TRIGGER ") + kTotalsTriggers[0] + " AFTER INSERT ON stock_transaction BEGIN " +
            ensureRowSql("NEW.") + " " + applySql("NEW.", "+") + " END",
        std::string("CREATE TRIGGER ") + kTotalsTriggers[1] + " AFTER DELETE ON stock_transaction BEGIN " +
            applySql("OLD.", "-") + " END",
        std::string("CREATE TRIGGER ") + kTotalsTriggers[2] +
            " AFTER UPDATE OF company_id, item_id, qty, doc_type, unit_amount_paise, is_deleted ON stock_transaction"
            " BEGIN " +
            applySql("OLD.", "-") + " " + ensureRowSql("NEW.") + " " + applySql("NEW.", "+") + " END",
    };
}

// Expects 1 table and 3 triggers. If one trigger is gone, movements may have passed uncounted, so
// the whole set is rebuilt. Only names are compared: a changed trigger body reaches existing files
// only under a new trigger name.
bool complete(Txn& txn) {
    const auto row = txn.queryOne("SELECT COUNT(*) AS found FROM sqlite_master WHERE (type = 'table' AND name = ?) OR "
                                  "(type = 'trigger' AND name IN (?, ?, ?))",
                                  Json::array({kTotalsTable, kTotalsTriggers[0], kTotalsTriggers[1], kTotalsTriggers[2]}));
    return row && row->at("found").get<std::int64_t>() == 1 + static_cast<std::int64_t>(kTotalsTriggers.size());
}

// The totals of the movements already in the file, summed with the same per-movement values the
// triggers add.
void fill(Txn& txn) {
    struct Running {
        std::int64_t movements = 0;
        std::int64_t onHand = 0;
        std::int64_t costQty = 0;
        std::int64_t costPaise = 0;
        std::int64_t inexact = 0;
        bool overflowed = false;
    };
    // Keyed like the table's primary key, so the inserts below cannot collide.
    std::map<std::pair<std::string, std::string>, Running> totals;
    // Adding 0 to the amount gives it the numeric form it would take when a trigger adds it.
    const auto rows = txn.query("SELECT company_id, item_id, " + millionthsSql("qty") + " AS qty, " +
                                inexactSql("qty") + " AS inexact, (" + StockTotals::costBearingSql("") +
                                ") AS bearing, unit_amount_paise + 0 AS amount FROM stock_transaction"
                                " WHERE is_deleted = 0");
    for (const Json& row : rows) {
        Running& sum = totals[{row.at("company_id").get<std::string>(), row.at("item_id").get<std::string>()}];
        const std::int64_t qty = row.at("qty").get<std::int64_t>();
        // A null document type can make the test null; that counts as not bearing, as it does in
        // the triggers' CASE.
        const bool bearing = row.at("bearing").is_number() && row.at("bearing").get<std::int64_t>() != 0;
        const Json& amount = row.at("amount");
        ++sum.movements;
        sum.inexact += row.at("inexact").get<std::int64_t>();
        // An amount that is not an integer spoils the totals only if the movement bears cost;
        // otherwise it never enters `cost_paise`.
        if (!amount.is_number_integer()) sum.overflowed = sum.overflowed || bearing;
        const std::int64_t paise = bearing && amount.is_number_integer() ? amount.get<std::int64_t>() : 0;
        // The addition stands left of the || so that it still runs once the flag is set. On
        // overflow the builtin stores the wrapped sum, which `overflowed` then keeps out of use.
        sum.overflowed = __builtin_add_overflow(sum.onHand, qty, &sum.onHand) || sum.overflowed;
        sum.overflowed = __builtin_add_overflow(sum.costQty, bearing ? qty : 0, &sum.costQty) || sum.overflowed;
        sum.overflowed = __builtin_add_overflow(sum.costPaise, paise, &sum.costPaise) || sum.overflowed;
    }
    for (const auto& [key, sum] : totals) {
        txn.insert(kTotalsTable, Json{{"company_id", key.first},
                                      {"item_id", key.second},
                                      {"movements", sum.movements},
                                      {"on_hand_micro", sum.onHand},
                                      {"cost_qty_micro", sum.costQty},
                                      {"cost_paise", sum.costPaise},
                                      {"inexact_rows", sum.inexact},
                                      {"overflowed", sum.overflowed ? 1 : 0}});
    }
}

// 1250000 becomes 1.25. Six decimals hold every millionth, so the rounding mode has nothing to
// cut.
Decimal fromMillionths(std::int64_t value) {
    return Decimal::fromInt(value).divide(Decimal::fromInt(kMillionths), 6, RoundingMode::TowardZero);
}

bool whole(const Json& row, const char* column) { return row.at(column).is_number_integer(); }

// Nothing when the row cannot give exact totals.
std::optional<StockTotals::Totals> totalsOf(const Json& row) {
    if (!whole(row, "on_hand_micro") || !whole(row, "cost_qty_micro") || !whole(row, "cost_paise")) return std::nullopt;
    // `inexact_rows` can fall back to 0, while `overflowed` lasts until the table is rebuilt.
    if (row.at("inexact_rows").get<std::int64_t>() != 0 || row.at("overflowed").get<std::int64_t>() != 0) {
        return std::nullopt;
    }
    return StockTotals::Totals{.movements = row.at("movements").get<std::int64_t>(),
                               .onHand = fromMillionths(row.at("on_hand_micro").get<std::int64_t>()),
                               .costQty = fromMillionths(row.at("cost_qty_micro").get<std::int64_t>()),
                               .costPaise = row.at("cost_paise").get<std::int64_t>()};
}

// Follows a SELECT and must end in a space, because the readers append their WHERE directly.
constexpr const char* kTotalsColumns =
    "item_id, movements, on_hand_micro, cost_qty_micro, cost_paise, inexact_rows, overflowed FROM stock_item_total ";

}  // namespace

// A purchase of 5 and an 'INWARD' of -5 bear cost; a sale of -5 and an 'OUTWARD' of 5 do not. The
// cast makes the comparison numeric even where the quantity is stored as text.
std::string StockTotals::costBearingSql(const std::string& row) {
    return "(" + row + "doc_type = 'INWARD' OR (" + row + "doc_type <> 'OUTWARD' AND CAST(" + row +
           "qty AS REAL) > 0))";
}

void StockTotals::install(Database& db) {
    if (db.columnsOf("stock_transaction").empty()) return;
    // Set on every call, before the completeness check, because the setting belongs to the
    // connection while the triggers stay in the file.
    db.execute("PRAGMA recursive_triggers = ON");
    db.inTransaction([](Txn& txn) {
        // Comes before the early return, so a file whose totals are already complete gets the
        // index too.
        txn.execute(kCreateRefIndex);
        if (complete(txn)) return;
        for (const auto& triggers : {kRetiredTriggers, kTotalsTriggers}) {
            for (const char* trigger : triggers) txn.execute(std::string("DROP TRIGGER IF EXISTS ") + trigger);
        }
        // A leftover table is dropped rather than topped up, since its sums may lack movements
        // written while a trigger was missing.
        txn.execute(std::string("DROP TABLE IF EXISTS ") + kTotalsTable);
        txn.execute(kCreateTotals);
        for (const std::string& sql : triggerStatements()) txn.execute(sql);
        // Reads the movements and writes only the totals table, so the new triggers do not fire
        // and nothing is counted twice.
        fill(txn);
    });
}

std::optional<StockTotals::Totals> StockTotals::ofItem(DbSession& session, const std::string& companyId,
                                                       const std::string& itemId) {
    const auto row = session.queryOne(std::string("SELECT ") + kTotalsColumns + "WHERE company_id = ? AND item_id = ?",
                                      Json::array({companyId, itemId}));
    // The first live movement creates the row, so a missing row means exact zeros. An empty
    // optional means something else: the sums cannot be trusted.
    if (!row) return Totals{};
    return totalsOf(*row);
}

std::map<std::string, StockTotals::CompanyRow> StockTotals::ofCompany(DbSession& session,
                                                                      const std::string& companyId) {
    std::map<std::string, CompanyRow> items;
    // A row outlives its last movement with a count of 0; the filter leaves such items out.
    for (const Json& row : session.query(std::string("SELECT ") + kTotalsColumns +
                                             "WHERE company_id = ? AND movements > 0",
                                         Json::array({companyId}))) {
        const auto totals = totalsOf(row);
        items[row.at("item_id").get<std::string>()] = totals ? CompanyRow{true, *totals} : CompanyRow{false, {}};
    }
    return items;
}

}  // namespace qv
