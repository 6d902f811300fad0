#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Indian financial years run from 1 April 00:00 to 31 March 23:59:59.999, Indian time (UTC+05:30),
// wherever the server runs: every machine of a company must agree on which year a row belongs to.
struct FinancialYearSpan {
    int startYear = 0;         // the calendar year holding 1 April
    std::int64_t startMs = 0;  // 1 April 00:00:00.000 Indian time
    std::int64_t endMs = 0;    // 31 March 23:59:59.999 Indian time of the next year
    std::string label() const;  // "2025-26"
};

class FinancialYearCalc {
public:
    // The years the books keep: a company's years start in these calendar years.
    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 2100;
    // Whether `ms` is the start of a financial year from kFirstYear to kLastYear.
    static bool isYearStart(std::int64_t ms);
    static FinancialYearSpan forStartYear(int startYear);
    static FinancialYearSpan containing(std::int64_t ms);
    // The years a company keeps open at `ms`: the one holding it and, from 1 March, the next, so
    // a bill dated 1 April never waits for the old year's close.
    static std::vector<FinancialYearSpan> openAt(std::int64_t ms);
    // The year holding a "yyyy-MM-dd" date; nothing when the text is not a valid date.
    static std::optional<FinancialYearSpan> forIsoDate(const std::string& date);
};

}  // namespace qv
