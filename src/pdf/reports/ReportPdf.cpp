#include "pdf/reports/ReportPdf.h"

#include "pdf/reports/ReportTablePdf.h"
#include "services/reports/ReportCells.h"
#include "services/reports/ReportWorkbook.h"

namespace qv {

QByteArray ReportPdf::write(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows,
                            const std::string& datePattern) {
    ReportTablePdf pdf;
    pdf.heading = QString::fromStdString(spec.title);
    if (spec.pdfLines) {
        for (const std::string& line : spec.pdfLines(inputs, datePattern)) pdf.lines.push_back(QString::fromStdString(line));
    }
    pdf.header = ReportWorkbook::headers(spec);
    pdf.rows = ReportWorkbook::cells(spec, rows, datePattern);
    pdf.totals = ReportCells::exportedTotals(spec.columns, rows);
    return pdf.write();
}

}  // namespace qv
