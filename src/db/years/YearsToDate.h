#pragma once

#include <string>

namespace qv {

// A year divides income and expense, not what is owed, held or owned: a balance read in a year
// carries every earlier year of the same company. These are SQL conditions on a year column that
// bind the asked year once, so a condition "<column> = ?" becomes one of them with the same bind:
// the summary rows of the few years up to the asked one are read instead of its own row alone.
// A year missing from `financial_year` (a file whose years have not arrived yet) still reads itself.
class YearsToDate {
public:
    // "<column> IN (the asked year and every year of its company starting before it)".
    static std::string through(const std::string& column, const std::string& placeholder = "?");
    // "<column> IN (every year of the asked year's company starting before it)".
    static std::string before(const std::string& column, const std::string& placeholder = "?");

    // The same years as a table of one column `fy_id`, for a read that must take its index year
    // by year: `FROM <rows> AS y CROSS JOIN t ON t.fy_id = y.fy_id` keeps the years the outer
    // loop, so `t` is searched once per year with the year in its key. Given the years as a list
    // instead, the planner may (with or without statistics) walk every row of the company and
    // test each row's year, which grows with the books rather than with the party or the year.
    static std::string throughRows(const std::string& placeholder = "?");
    static std::string beforeRows(const std::string& placeholder = "?");
};

}  // namespace qv
