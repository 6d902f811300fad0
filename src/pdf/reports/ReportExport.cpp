/*
 * Exports a report in one of two forms under the name its definition gives for that form: the
 * workbook writer handles its own file, while the PDF is built as bytes and saved here.
 */
#include "pdf/reports/ReportExport.h"

#include "base/AppError.h"
#include "pdf/reports/ReportPdf.h"
#include "services/reports/ReportCells.h"
#include "services/reports/ReportWorkbook.h"

#include <QDir>
#include <QSaveFile>

namespace qv {

QString ReportExport::write(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows,
                            const Json& summary, bool pdf, const QString& folder) {
    const std::string pattern = ReportCells::datePattern();
    const QString path = QDir(folder).filePath(QString::fromStdString(spec.exportFormat(pdf).fileName(inputs)));
    if (!pdf) {
        ReportWorkbook::write(path.toStdString(), spec, rows, summary, pattern);
        return path;
    }
    // The document is complete in memory before the file is touched, so a failure while building
    // it leaves an earlier export as it was.
    const QByteArray bytes = ReportPdf::write(spec, inputs, rows, summary, pattern);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit() puts it in place; a short write counts as
    // failure and skips the commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw AppError("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    }
    return path;
}

}  // namespace qv
