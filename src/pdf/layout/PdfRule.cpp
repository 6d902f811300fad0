/*
 * Draws a divider or a bar as a filled rectangle rather than a stroked line, so its edges follow
 * directly from the thickness. The same optional extent serves both directions and affects only
 * the measured height.
 */
#include "pdf/layout/PdfRule.h"

#include <QPainter>

namespace qv {

PdfBlockPtr PdfRule::horizontal(qreal thickness, qreal bandHeight, QColor color) {
    return std::make_shared<PdfRule>(false, thickness, bandHeight, color);
}

PdfBlockPtr PdfRule::vertical(qreal thickness, std::optional<qreal> height, QColor color) {
    return std::make_shared<PdfRule>(true, thickness, height, color);
}

PdfRule::PdfRule(bool vertical, qreal thickness, std::optional<qreal> extent, QColor color)
    : vertical_(vertical), thickness_(thickness), extent_(extent), color_(color) {}

qreal PdfRule::heightFor(qreal) const {
    // A bar without a height measures as zero, so it never makes its row taller; paint() fills
    // whatever height it is handed.
    if (vertical_) return extent_.value_or(0);
    return extent_.value_or(thickness_);
}

std::optional<qreal> PdfRule::preferredWidth() const {
    if (vertical_) return thickness_;
    return std::nullopt;
}

void PdfRule::paint(QPainter& painter, const QRectF& area) const {
    QRectF bar = area;
    if (vertical_) {
        bar.setWidth(thickness_);
    } else {
        bar = QRectF(area.left(), area.center().y() - thickness_ / 2, area.width(), thickness_);
    }
    painter.fillRect(bar, color_);
}

}  // namespace qv
