#pragma once

#include "pdf/layout/PdfBlock.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

namespace qv {

// Writes blocks as one flowing portrait document on the paper in force (A4 unless the caller's
// thread picked another, see PdfPageFormat): each block goes below the previous one and
// moves to a new page when it does not fit in what is left of the page; a table placed here is
// split between its rows, with its heading rows drawn again on each continuation page. No running
// header, footer or page number.
class PdfDocumentWriter {
public:
    static constexpr qreal kMargin = 12;  // points, on every side

    explicit PdfDocumentWriter(QString title = {});

    // The paper in points (A4: 595.28 x 841.89).
    static QSizeF pageSize();
    // The width blocks are laid out in: the page less its margins.
    static qreal contentWidth();

    // The PDF file; throws AppError when the document cannot be written.
    QByteArray write(const std::vector<PdfBlockPtr>& blocks) const;

private:
    QString title_;
};

}  // namespace qv
