#pragma once

#include "base/Json.h"
#include "services/reports/ReportDefinition.h"

#include <string>
#include <vector>

namespace qv {

// How a report's values read on screen and in its exports. On screen amounts carry the
// configured currency; in exports they are plain rupees with two decimals (an absent amount is
// "0"). Dates use the configured pattern; a missing text reads "-" on screen.
class ReportCells {
public:
    static std::string shown(const ReportColumn& column, const Json& row, const std::string& datePattern);
    static std::string exported(const ReportColumn& column, const Json& row, const std::string& datePattern);
    // "Total" under the first column and, under each column marked for it, the sum over `rows`;
    // nothing when no column is.
    static std::vector<std::string> exportedTotals(const std::vector<ReportColumn>& columns,
                                                   const std::vector<Json>& rows);
    // The configured date pattern ("yyyy-MM-dd" unless set).
    static std::string datePattern();
    static std::string date(std::int64_t ms, const std::string& pattern);
};

}  // namespace qv
