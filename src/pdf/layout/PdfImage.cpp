/*
 * Draws an image centred in its box, which sits at the top left of the area whatever the area's
 * size.
 */
#include "pdf/layout/PdfImage.h"

#include <QPainter>

namespace qv {

void PdfImage::paint(QPainter& painter, const QRectF& area) const {
    if (image_.isNull() || image_.width() <= 0 || image_.height() <= 0) return;
    // A 200 x 100 image in a 50 x 50 box becomes 50 x 25 and starts 12.5 below the top.
    const QSizeF fitted = QSizeF(image_.size()).scaled(box_, Qt::KeepAspectRatio);
    const QPointF origin(area.left() + (box_.width() - fitted.width()) / 2,
                         area.top() + (box_.height() - fitted.height()) / 2);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(origin, fitted), image_);
    painter.restore();
}

}  // namespace qv
