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
};

}  // namespace qv
