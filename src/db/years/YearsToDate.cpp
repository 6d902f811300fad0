#include "db/years/YearsToDate.h"

namespace qv {

namespace {

// The years of the company of the year `askedYear` (an SQL expression) that start before it.
std::string earlierYears(const std::string& askedYear) {
    return "SELECT e.fy_id FROM financial_year c JOIN financial_year e ON e.company_id = c.company_id"
           " AND e.start_date < c.start_date WHERE c.fy_id = " + askedYear;
}

}  // namespace

std::string YearsToDate::through(const std::string& column, const std::string& placeholder) {
    return column + " IN " + throughRows(placeholder);
}

std::string YearsToDate::before(const std::string& column, const std::string& placeholder) {
    return column + " IN " + beforeRows(placeholder);
}

std::string YearsToDate::throughRows(const std::string& placeholder) {
    // The asked year is bound once and named twice, so the caller's binds stay as they were.
    return "(WITH asked(id) AS (SELECT " + placeholder + ") SELECT id AS fy_id FROM asked UNION ALL " +
           earlierYears("(SELECT id FROM asked)") + ")";
}

std::string YearsToDate::beforeRows(const std::string& placeholder) {
    std::string rows = "(";
    rows += earlierYears(placeholder);
    rows += ")";
    return rows;
}

}  // namespace qv
