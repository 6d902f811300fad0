#include "services/reports/ReportWorkbook.h"

#include "services/reports/ReportCells.h"
#include "services/workbooks/XlsxWriter.h"

namespace qv {

void ReportWorkbook::write(const std::filesystem::path& path, const std::string& sheet,
                           const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& lines) {
    XlsxWriter writer(path, sheet);
    auto writeTexts = [&](int line, const std::vector<std::string>& texts) {
        std::vector<XlsxCell> cells;
        for (const std::string& text : texts) cells.push_back(XlsxCell::text(text));
        writer.writeRow(line, cells);
    };
    writeTexts(0, headers);
    for (std::size_t i = 0; i < lines.size(); ++i) writeTexts(int(i) + 1, lines[i]);
    writer.finish();
}

std::vector<std::string> ReportWorkbook::headers(const ReportDefinition& spec) {
    std::vector<std::string> titles;
    for (const ReportColumn& column : spec.columns) titles.push_back(column.title);
    return titles;
}

std::vector<std::vector<std::string>> ReportWorkbook::cells(const ReportDefinition& spec, const std::vector<Json>& rows,
                                                            const std::string& datePattern) {
    std::vector<std::vector<std::string>> lines;
    for (const Json& row : rows) {
        std::vector<std::string> line;
        for (const ReportColumn& column : spec.columns) line.push_back(ReportCells::exported(column, row, datePattern));
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::vector<std::string>> ReportWorkbook::lines(const ReportDefinition& spec, const std::vector<Json>& rows,
                                                            const std::string& datePattern) {
    std::vector<std::vector<std::string>> lines = cells(spec, rows, datePattern);
    std::vector<std::string> totals = ReportCells::exportedTotals(spec.columns, rows);
    if (!totals.empty()) lines.push_back(std::move(totals));
    return lines;
}

}  // namespace qv
