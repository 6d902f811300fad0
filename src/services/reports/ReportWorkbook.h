#pragma once

#include "base/Json.h"
#include "services/reports/ReportDefinition.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// A report's rows as a workbook: the sheet columns' titles, one line per row and, after one
// empty row, what the report closes with (worked out from the rows written). Quantities are
// number cells, every other cell is text. The file appears only when written whole; failures are
// AppErrors saying why.
class ReportWorkbook {
public:
    static void write(const std::filesystem::path& path, const ReportDefinition& spec, const std::vector<Json>& rows,
                      const Json& summary, const std::string& datePattern);
    // The rows' cells in the columns of `format`, as the export writes them.
    static std::vector<std::vector<std::string>> cells(const ReportExportFormat& format, const std::vector<Json>& rows,
                                                       const std::string& datePattern);
    static std::vector<std::string> titles(const ReportExportFormat& format);
};

}  // namespace qv
