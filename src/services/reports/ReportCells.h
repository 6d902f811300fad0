#pragma once

#include "base/Json.h"
#include "services/reports/ReportDefinition.h"

#include <string>
#include <vector>

namespace qv {

// How a report's values read on screen and in its exports. On screen amounts carry the
// configured currency; each export column says how its amounts read. Dates use the configured
// pattern; a missing text reads "-" on screen and empty in an export.
class ReportCells {
public:
    static std::string shown(const ReportColumn& column, const Json& row, const std::string& datePattern);
    // A cell of an export, as its column of `format` reads it.
    static std::string exported(const ReportExportFormat::Column& column, const Json& row,
                                const std::string& datePattern);
    // The configured date pattern ("yyyy-MM-dd" unless set).
    static std::string datePattern();
    static std::string date(std::int64_t ms, const std::string& pattern);
};

}  // namespace qv
