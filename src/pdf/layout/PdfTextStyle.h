#pragma once

#include <QColor>
#include <QString>

namespace qv {

// How a run of text is drawn: the one document face at a size in points, marked bold or italic.
struct PdfTextStyle {
    QString family{};
    qreal size = 12;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft;
};

}  // namespace qv
