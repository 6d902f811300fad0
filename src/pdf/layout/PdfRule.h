#pragma once

#include "pdf/layout/PdfBlock.h"

#include <QColor>

namespace qv {

// A straight line: a horizontal divider centred in a band of the width given, or a vertical bar
// of a fixed width whose height is fixed or, when none is given, that of the row around it.
class PdfRule : public PdfBlock {
public:
    static PdfBlockPtr horizontal(qreal thickness, qreal bandHeight, QColor color);
    static PdfBlockPtr vertical(qreal thickness, std::optional<qreal> height, QColor color);

    PdfRule(bool vertical, qreal thickness, std::optional<qreal> extent, QColor color);

    qreal heightFor(qreal width) const override;
    std::optional<qreal> preferredWidth() const override;
    void paint(QPainter& painter, const QRectF& area) const override;

private:
    bool vertical_;
    qreal thickness_;
    std::optional<qreal> extent_;  // band height of a divider, height of a bar
    QColor color_;
};

}  // namespace qv
