#pragma once

#include "base/Decimal.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qv {

class Database;
class DbSession;

// A local, never synchronised table (`stock_item_total`) with one row per item of a company: how
// many live movements it has, its stock on hand, and the quantity and value of its cost-bearing
// movements; a movement marked deleted (a posting undone) counts for nothing. Summing an item's
// movements on every sale line grew with the item's history; these totals are kept by triggers on
// `stock_transaction`, so every write that adds, changes, replaces or deletes a movement
// (postings, challan reversals, sync pulls, postings undone, hand edits) moves them in the same
// statement, and nothing can leave them behind.
//
// Quantities are held as whole millionths, so sums and differences stay exact in the engine's
// integers. A movement whose quantity text cannot be held that way (more than six decimals, an
// exponent, text that is no number) is counted as inexact, and a total that outgrew 64 bits or
// met an amount that is not whole paise is flagged; for such an item the readers sum the
// movements instead.
class StockTotals {
public:
    struct Totals {
        std::int64_t movements = 0;
        Decimal onHand{};
        Decimal costQty{};
        std::int64_t costPaise = 0;
    };

    // Creates the table, its triggers and an index on the movements' document numbers when any of
    // them is missing, filling the table from the movements already there; switches on
    // recursive triggers for the connection, so that a movement replaced by INSERT OR REPLACE is
    // taken out of the totals before its successor goes in. Does nothing to a file without
    // movements table. Never changes the file's user_version.
    static void install(Database& db);

    // The item's totals; zero totals when it has no movement; nothing when they cannot be exact.
    static std::optional<Totals> ofItem(DbSession& session, const std::string& companyId, const std::string& itemId);
    // Every item of the company with movements; `exact` false marks items whose totals cannot be
    // used (their value in the map is then empty).
    struct CompanyRow {
        bool exact = true;
        Totals totals{};
    };
    static std::map<std::string, CompanyRow> ofCompany(DbSession& session, const std::string& companyId);

    // Whether a movement bears cost (its quantity and value enter the moving average): every
    // incoming movement except the return of stock an outward challan had taken (an "OUTWARD"
    // movement with positive quantity), together with the reversal of an inward challan (an
    // "INWARD" movement with negative quantity), which takes that challan's cost back out.
    // `row` prefixes the column names ("NEW.", "OLD." or "").
    static std::string costBearingSql(const std::string& row);
};

}  // namespace qv
