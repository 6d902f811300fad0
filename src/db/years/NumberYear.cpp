#include "db/years/NumberYear.h"

#include "base/LocalTime.h"

namespace qv {

void NumberYear::requireWithin(Txn& txn, const Table& table, const std::string& id, const std::string& companyId,
                               std::int64_t newDate) {
    const std::string date = std::string("d.") + table.dateColumn;
    const std::string number = std::string("d.") + table.numberColumn;
    // On the instant one year ends and the next starts, the next; a live year before a deleted one.
    const auto year = txn.queryOne(
        std::string("SELECT y.start_date, y.end_date FROM ") + table.name +
            " d JOIN financial_year y ON y.company_id = d.company_id AND y.start_date <= " + date +
            " AND y.end_date >= " + date + " WHERE d." + table.key + " = ? AND d.company_id = ? AND " + number +
            " IS NOT NULL AND " + number + " <> '' ORDER BY y.is_deleted, y.start_date DESC LIMIT 1",
        Json::array({id, companyId}));
    if (!year) return;
    const std::int64_t start = year->at("start_date").get<std::int64_t>();
    const std::int64_t end = year->at("end_date").get<std::int64_t>();
    if (newDate >= start && newDate <= end) return;
    throw Refusal("A saved document keeps the financial year of its number: choose a date from " +
                  LocalTime::isoDate(start) + " to " + LocalTime::isoDate(end));
}

}  // namespace qv
