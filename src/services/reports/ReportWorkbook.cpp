/*
 * Lays a report out as sheet rows and also offers the same titles and cells as plain text. Writing
 * goes from top to bottom with one line counter: titles, data rows, then closing rows. Both paths
 * take their column values from ReportCells, so a value reads alike in each; only the sheet path
 * turns quantities into numbers.
 */
#include "services/reports/ReportWorkbook.h"

#include "base/Decimal.h"
#include "services/reports/ReportCells.h"
#include "services/workbooks/XlsxWriter.h"

#include <optional>

namespace qv {

namespace {

std::vector<XlsxCell> textCells(const std::vector<std::string>& texts) {
    std::vector<XlsxCell> cells;
    for (const std::string& text : texts) cells.push_back(XlsxCell::text(text));
    return cells;
}

// A quantity is a number a spreadsheet adds up; a text that is no number stays text.
XlsxCell cellOf(ReportExportFormat::Cell kind, const std::string& text) {
    if (kind != ReportExportFormat::Cell::Number) return XlsxCell::text(text);
    const std::optional<Decimal> number = Decimal::parse(text);
    return number ? XlsxCell::number(number->toDouble()) : XlsxCell::text(text);
}

std::vector<XlsxCell> rowCells(const ReportDefinition& spec, const Json& row, const std::string& datePattern) {
    // A report's own line replaces the column cells entirely, and even its quantities become text.
    // Its texts must follow the order of the sheet columns, whose titles still head the sheet.
    if (spec.sheetLine) return textCells(spec.sheetLine(row));
    std::vector<XlsxCell> cells;
    for (const ReportExportFormat::Column& column : spec.sheet.columns) {
        cells.push_back(cellOf(column.cell, ReportCells::exported(column, row, datePattern)));
    }
    return cells;
}

}  // namespace

void ReportWorkbook::write(const std::filesystem::path& path, const ReportDefinition& spec,
                           const std::vector<Json>& rows, const Json& summary, const std::string& datePattern) {
    XlsxWriter writer(path, spec.sheetName);
    int line = 0;
    writer.writeRow(line++, textCells(titles(spec.sheet)));
    for (const Json& row : rows) writer.writeRow(line++, rowCells(spec, row, datePattern));
    if (spec.closing) {
        // The closing function receives exactly the rows just written, so its figures match a
        // filtered export too.
        const std::vector<std::vector<std::string>> closing = spec.closing(summary, rows).sheetRows;
        if (!closing.empty()) ++line;  // one empty row before the closing rows
        for (const std::vector<std::string>& texts : closing) writer.writeRow(line++, textCells(texts));
    }
    // Must come last: an exception thrown earlier leaves the file unfinished.
    writer.finish();
}

std::vector<std::string> ReportWorkbook::titles(const ReportExportFormat& format) {
    std::vector<std::string> titles;
    for (const ReportExportFormat::Column& column : format.columns) titles.push_back(column.title);
    return titles;
}

// Works for either format and does not consult the report's sheetLine, so each line has exactly
// one text per column.
std::vector<std::vector<std::string>> ReportWorkbook::cells(const ReportExportFormat& format,
                                                            const std::vector<Json>& rows,
                                                            const std::string& datePattern) {
    std::vector<std::vector<std::string>> lines;
    for (const Json& row : rows) {
        std::vector<std::string> line;
        for (const ReportExportFormat::Column& column : format.columns) {
            line.push_back(ReportCells::exported(column, row, datePattern));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace qv
