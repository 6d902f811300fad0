#include "services/reports/ReportWorkbook.h"

#include "base/Decimal.h"
#include "domain/CommonUtil.h"
#include "services/reports/ReportCells.h"
#include "services/workbooks/XlsxWriter.h"

namespace qv {

namespace {

std::vector<XlsxCell> textCells(const std::vector<std::string>& texts) {
    std::vector<XlsxCell> cells;
    for (const std::string& text : texts) cells.push_back(XlsxCell::text(text));
    return cells;
}

std::vector<XlsxCell> rowCells(const ReportDefinition& spec, const Json& row, const std::string& datePattern) {
    if (spec.sheetLine) return textCells(spec.sheetLine(row));
    std::vector<XlsxCell> cells;
    for (const ReportColumn& column : spec.columns) {
        const std::string text = ReportCells::exported(column, row, datePattern);
        cells.push_back(ReportWorkbook::cell(column.kind, text));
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
    if (!totals.empty()) {
        std::vector<XlsxCell> cells;
        for (std::size_t c = 0; c < totals.size(); ++c) {
            cells.push_back(c < spec.columns.size() ? cell(spec.columns[c].kind, totals[c]) : XlsxCell::text(totals[c]));
        }
        writer.writeRow(line++, cells);
    }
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

XlsxCell ReportWorkbook::cell(ReportColumn::Kind kind, const std::string& exported) {
    const bool amount = kind == ReportColumn::Kind::Amount;
    if (!amount && kind != ReportColumn::Kind::Quantity) return XlsxCell::text(exported);
    // The totals line's "Total" may stand in such a column: a text that is no number stays text.
    const std::optional<Decimal> number = Decimal::parse(exported);
    if (!number) return XlsxCell::text(exported);
    return amount ? XlsxCell::rupees(CommonUtil::rupeesToPaise(exported)) : XlsxCell::number(number->toDouble());
}

}  // namespace qv
