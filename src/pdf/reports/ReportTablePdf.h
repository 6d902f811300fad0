#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <string>
#include <vector>

namespace qv {

// A report as one flowing A4 document: a heading, lines under it, its tables (each under its
// own bold title when it has one) whose header rows stand bold on light grey (drawn again on
// every page a table continues on), and under a divider the closing lines. Cells are
// left-aligned and vertically centred.
struct ReportTablePdf {
    struct Line {
        QString text;
        bool bold = false;
        QColor color = Qt::black;
    };

    struct Table {
        QString title;
        std::vector<std::string> header;
        std::vector<std::vector<std::string>> rows;
    };

    QString heading;
    std::vector<QString> lines;
    std::vector<Table> tables;
    std::vector<Line> closing;

    // The PDF file; throws AppError when it cannot be written.
    QByteArray write() const;
};

}  // namespace qv
