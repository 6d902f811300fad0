#include "services/reports/ReportWorkbook.h"

#include "services/reports/ReportCells.h"
#include "services/workbooks/XlsxWriter.h"

#include <charconv>

namespace qv {

namespace {

std::vector<XlsxCell> textCells(const std::vector<std::string>& texts) {
    std::vector<XlsxCell> cells;
    for (const std::string& text : texts) cells.push_back(XlsxCell::text(text));
    return cells;
}

// A quantity is a number a spreadsheet can add up; a missing one counts as nothing on hand.
XlsxCell quantityCell(const std::string& text) {
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (!text.empty() && (error != std::errc() || end != text.data() + text.size())) return XlsxCell::text(text);
    return XlsxCell::number(number);
}

std::vector<XlsxCell> rowCells(const ReportDefinition& spec, const Json& row, const std::string& datePattern) {
    if (spec.sheetLine) return textCells(spec.sheetLine(row));
    std::vector<XlsxCell> cells;
    for (const ReportColumn& column : spec.columns) {
        const std::string text = ReportCells::exported(column, row, datePattern);
        cells.push_back(column.kind == ReportColumn::Kind::Quantity ? quantityCell(text) : XlsxCell::text(text));
    }
    return cells;
}

}  // namespace

void ReportWorkbook::write(const std::filesystem::path& path, const ReportDefinition& spec,
                           const std::vector<Json>& rows, const Json& summary, const std::string& datePattern) {
    XlsxWriter writer(path, spec.sheetName);
    int line = 0;
    writer.writeRow(line++, textCells(spec.sheetHeaders.empty() ? headers(spec) : spec.sheetHeaders));
    for (const Json& row : rows) writer.writeRow(line++, rowCells(spec, row, datePattern));
    const std::vector<std::string> totals = ReportCells::exportedTotals(spec.columns, rows);
    if (!totals.empty()) writer.writeRow(line++, textCells(totals));
    if (spec.closing) {
        ++line;  // one empty row before the statement's closing rows
        for (const std::vector<std::string>& texts : spec.closing(summary, rows).sheetRows) {
            writer.writeRow(line++, textCells(texts));
        }
    }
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

}  // namespace qv
