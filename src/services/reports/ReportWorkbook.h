#pragma once

#include "base/Json.h"
#include "services/reports/ReportDefinition.h"
#include "services/workbooks/XlsxCell.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// A report's rows as a workbook: the column titles, one line per row, the totals over the rows
// written and what the statement closes with. Quantities are number cells. The file appears only
// when written whole; failures are AppErrors saying why.
class ReportWorkbook {
public:
    static void write(const std::filesystem::path& path, const ReportDefinition& spec, const std::vector<Json>& rows,
                      const Json& summary, const std::string& datePattern);
    // The rows' cells in the report's columns, as exports write them.
    static std::vector<std::vector<std::string>> cells(const ReportDefinition& spec, const std::vector<Json>& rows,
                                                       const std::string& datePattern);
    // The cell of an exported text in a column of `kind`: a number when an amount or quantity
    // column holds a number there (so that a spreadsheet adds them up), else the text itself.
    static XlsxCell cell(ReportColumn::Kind kind, const std::string& exported);
    static std::vector<std::string> headers(const ReportDefinition& spec);
};

}  // namespace qv
