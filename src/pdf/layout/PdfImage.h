#pragma once

#include "pdf/layout/PdfBlock.h"

#include <QImage>

namespace qv {

// An image scaled to fit a fixed box, keeping its proportions, centred in it.
class PdfImage : public PdfBlock {
public:
    PdfImage(QImage image, QSizeF box) : image_(std::move(image)), box_(box) {}

    qreal heightFor(qreal) const override { return box_.height(); }
    std::optional<qreal> preferredWidth() const override { return box_.width(); }
    void paint(QPainter& painter, const QRectF& area) const override;

private:
    QImage image_;
    QSizeF box_;
};

}  // namespace qv
