#pragma once

#include "base/Json.h"
#include "services/reports/ReportDefinition.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// A report's rows as a workbook: the column titles, one line per row, and the totals over the
// rows written. The file appears only when written whole; failures are AppErrors saying why.
class ReportWorkbook {
public:
    static void write(const std::filesystem::path& path, const std::string& sheet, const std::vector<std::string>& headers,
                      const std::vector<std::vector<std::string>>& lines);
    // The rows' cells in the report's columns, as exports write them.
    static std::vector<std::vector<std::string>> cells(const ReportDefinition& spec, const std::vector<Json>& rows,
                                                       const std::string& datePattern);
    // The rows' cells and the totals line of a report.
    static std::vector<std::vector<std::string>> lines(const ReportDefinition& spec, const std::vector<Json>& rows,
                                                       const std::string& datePattern);
    static std::vector<std::string> headers(const ReportDefinition& spec);
};

}  // namespace qv
