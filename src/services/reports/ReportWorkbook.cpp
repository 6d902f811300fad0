#include "services/reports/ReportWorkbook.h"

#include "base/Decimal.h"
#include "domain/CommonUtil.h"
#include "services/reports/ReportCells.h"
#include "services/workbooks/XlsxWriter.h"

namespace qv {

void ReportWorkbook::write(const std::filesystem::path& path, const std::string& sheet,
                           const std::vector<std::string>& headers, const std::vector<std::vector<XlsxCell>>& lines) {
    XlsxWriter writer(path, sheet);
    std::vector<XlsxCell> titles;
    for (const std::string& title : headers) titles.push_back(XlsxCell::text(title));
    writer.writeRow(0, titles);
    for (std::size_t i = 0; i < lines.size(); ++i) writer.writeRow(int(i) + 1, lines[i]);
    writer.finish();
}

void ReportWorkbook::write(const std::filesystem::path& path, const std::string& sheet,
                           const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& lines) {
    std::vector<std::vector<XlsxCell>> cells;
    cells.reserve(lines.size());
    for (const auto& texts : lines) {
        std::vector<XlsxCell> line;
        for (const std::string& text : texts) line.push_back(XlsxCell::text(text));
        cells.push_back(std::move(line));
    }
    write(path, sheet, headers, cells);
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

std::vector<std::vector<XlsxCell>> ReportWorkbook::lines(const ReportDefinition& spec, const std::vector<Json>& rows,
                                                         const std::string& datePattern) {
    std::vector<std::vector<std::string>> texts = cells(spec, rows, datePattern);
    std::vector<std::string> totals = ReportCells::exportedTotals(spec.columns, rows);
    if (!totals.empty()) texts.push_back(std::move(totals));
    std::vector<std::vector<XlsxCell>> lines;
    lines.reserve(texts.size());
    for (const auto& line : texts) {
        std::vector<XlsxCell> typed;
        for (std::size_t c = 0; c < line.size(); ++c) {
            typed.push_back(c < spec.columns.size() ? cell(spec.columns[c].kind, line[c]) : XlsxCell::text(line[c]));
        }
        lines.push_back(std::move(typed));
    }
    return lines;
}

}  // namespace qv
