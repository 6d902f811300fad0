#include "pdf/layout/PdfQrCode.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

void PdfQrCode::paint(QPainter& painter, const QRectF& area) const {
    if (matrix_.empty()) return;
    const qreal module = side_ / matrix_.size();
    // One path of all dark modules, merged per run of a row, so viewers draw it without seams.
    QPainterPath path;
    for (int y = 0; y < matrix_.size(); ++y) {
        int x = 0;
        while (x < matrix_.size()) {
            if (!matrix_.dark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < matrix_.size() && matrix_.dark(x, y)) ++x;
            path.addRect(area.left() + start * module, area.top() + y * module, (x - start) * module, module);
        }
    }
    path.setFillRule(Qt::WindingFill);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, Qt::black);
    painter.restore();
}

}  // namespace qv
