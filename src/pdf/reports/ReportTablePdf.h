#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <string>
#include <vector>

namespace qv {

// A report as one flowing A4 document: a heading, lines under it, and one table whose header row
// stands bold on light grey (and is drawn again on every page the table continues on), then a
// bold last row when `totals` is given, and under a divider the closing lines. Cells are
// left-aligned and vertically centred.
struct ReportTablePdf {
    struct Line {
        QString text;
        bool bold = false;
        QColor color = Qt::black;
    };

    QString heading;
    std::vector<QString> lines;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> totals;
    std::vector<Line> closing;

    // The PDF file; throws AppError when it cannot be written.
    QByteArray write() const;
};

}  // namespace qv
