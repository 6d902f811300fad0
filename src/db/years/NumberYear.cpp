/*
 * Checks whether a date stays in the financial year that a document's number came from. Both
 * public checks find that year through holding and test the other date against its span; they
 * differ in where the first date comes from, the stored row or the caller. When no year is found,
 * both let the date pass.
 */
#include "db/years/NumberYear.h"

#include "base/LocalTime.h"
#include "db/AppDatabase.h"

namespace qv {

std::optional<NumberYear::Span> NumberYear::holding(DbSession& db, const std::string& companyId, std::int64_t date) {
    // On the instant one year ends and the next starts, the next; a live year before a deleted one.
    const auto year = db.queryOne(
        "SELECT start_date, end_date FROM financial_year WHERE company_id = ? AND start_date <= ? AND end_date >= ?"
        " ORDER BY is_deleted, start_date DESC LIMIT 1",
        Json::array({companyId, date, date}));
    if (!year) return std::nullopt;
    // Both ends belong to the year, here as in Span::holds. With years 0 to 100 and 100 to 200,
    // both live, the date 100 gives the second.
    return Span{year->at("start_date").get<std::int64_t>(), year->at("end_date").get<std::int64_t>()};
}

void NumberYear::requireWithin(DbSession& db, const Table& table, const std::string& id, const std::string& companyId,
                               std::int64_t newDate) {
    // Table and column names cannot be bound, so they are spliced in from the Table; the id and
    // company are bound.
    const std::string number(table.numberColumn);
    const auto stored = db.queryOne(std::string("SELECT ") + table.dateColumn + " AS d FROM " + table.name +
                                         " WHERE " + table.key + " = ? AND company_id = ? AND " + number +
                                         " IS NOT NULL AND " + number + " <> ''",
                                     Json::array({id, companyId}));
    if (!stored) return;
    // The year comes from the date still in the row, so this must run before the row is updated:
    // afterwards the new date would be compared with its own year.
    const auto year = holding(db, companyId, stored->at("d").get<std::int64_t>());
    if (!year || year->holds(newDate)) return;
    throw Refusal("A saved document keeps the financial year of its number: choose a date from " +
                  LocalTime::isoDate(year->start) + " to " + LocalTime::isoDate(year->end));
}

bool NumberYear::sameYear(const std::string& companyId, std::int64_t issuedFor, std::int64_t date) {
    const auto year = holding(AppDatabase::shared(), companyId, issuedFor);
    // Issued for day 50 of a year spanning 0 to 100, a number still serves at day 90 but not at
    // day 120.
    return !year || year->holds(date);
}

}  // namespace qv
