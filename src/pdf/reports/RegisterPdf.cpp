/*
 * Puts together the printed sales or purchase register, leaving the wording of its columns and
 * cells to RegisterExport and the page layout to ReportTablePdf.
 */
#include "pdf/reports/RegisterPdf.h"

#include "pdf/reports/ReportTablePdf.h"
#include "services/reports/RegisterExport.h"

#include <QDateTime>

namespace qv {

QByteArray RegisterPdf::write(RegisterRepo::Side side, const std::vector<Json>& rows, const std::string& period,
                              std::int64_t fromMs, std::int64_t toMs, const std::string& datePattern) {
    const QString pattern = QString::fromStdString(datePattern);
    // The bounds are milliseconds since the epoch and are shown in the machine's local time, so
    // the same bound can print as another day in another time zone.
    auto date = [&](std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(pattern); };
    ReportTablePdf pdf;
    pdf.heading = side == RegisterRepo::Side::Sales ? "Sales Register" : "Purchase Register";
    pdf.lines = {"Period: " + QString::fromStdString(period) + "  (" + date(fromMs) + " - " + date(toMs) + ")"};
    pdf.header = RegisterExport::headers(side, false);
    for (const Json& row : rows) pdf.rows.push_back(RegisterExport::cells(row, side, datePattern));
    pdf.totals = RegisterExport::totals(rows);
    return pdf.write();
}

}  // namespace qv
