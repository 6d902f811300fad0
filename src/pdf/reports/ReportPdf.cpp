/*
 * Translates a report definition and its rows into a ReportTablePdf, which does the drawing. The
 * definition supplies the title, the lines beneath it, the columns and the closing figures; its
 * two callbacks are optional, and without one that part of the document stays empty.
 */
#include "pdf/reports/ReportPdf.h"

#include "pdf/reports/ReportTablePdf.h"
#include "services/reports/ReportWorkbook.h"

namespace qv {

namespace {

// A statement's verdict (its last line) stands bold, green when good news and red when bad.
ReportTablePdf::Line closingLine(const ReportFigure& figure, bool last) {
    const QString text = QString::fromStdString(figure.text);
    // A good or bad figure is bold wherever it stands; a plain one is bold as the last line alone
    // and keeps the default black.
    switch (figure.tone) {
    case ReportFigure::Tone::Good: return {text, true, QColor(QStringLiteral("#4CAF50"))};
    case ReportFigure::Tone::Bad: return {text, true, QColor(QStringLiteral("#F44336"))};
    case ReportFigure::Tone::Plain: break;
    }
    return {text, last};
}

// The rows as tables: one for all of them, or one per section under the section's name.
std::vector<ReportTablePdf::Table> tablesOf(const ReportExportFormat& format, const std::vector<Json>& rows,
                                            const std::string& datePattern) {
    const std::vector<std::string> header = ReportWorkbook::titles(format);
    if (!format.tablePerSection) return {{QString(), header, ReportWorkbook::cells(format, rows, datePattern)}};
    std::vector<ReportTablePdf::Table> tables;
    for (const Json& row : rows) {
        // A section row opens a table and is not printed as a row itself; the rows after it fill
        // that table. Section "Income", two rows, section "Expenses", one row give two tables of
        // two rows and one. A row ahead of the first section has no table to go to and is left
        // out.
        if (row.value("section", false)) {
            tables.push_back({QString::fromStdString(row.value("name", std::string())), header, {}});
        } else if (!tables.empty()) {
            // Converted one at a time, so the result's first line is this row's cells.
            tables.back().rows.push_back(ReportWorkbook::cells(format, {row}, datePattern).front());
        }
    }
    return tables;
}

}  // namespace

QByteArray ReportPdf::write(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows,
                            const Json& summary, const std::string& datePattern) {
    ReportTablePdf pdf;
    // The PDF title is an override; when empty, the report's general title serves.
    pdf.heading = QString::fromStdString(spec.pdfTitle.empty() ? spec.title : spec.pdfTitle);
    if (spec.pdfLines) {
        for (const std::string& line : spec.pdfLines(inputs, datePattern)) pdf.lines.push_back(QString::fromStdString(line));
    }
    pdf.tables = tablesOf(spec.pdf, rows, datePattern);
    if (spec.closing) {
        const std::vector<ReportFigure> lines = spec.closing(summary, rows).pdfLines;
        // The index test marks the final figure: of three, i = 2 is last because 2 + 1 == 3.
        for (std::size_t i = 0; i < lines.size(); ++i) pdf.closing.push_back(closingLine(lines[i], i + 1 == lines.size()));
    }
    return pdf.write();
}

}  // namespace qv
