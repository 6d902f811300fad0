/*
 * Runs one drawing callback on a transparent pixmap for each size from 16 to 64 pixels and
 * collects the results in a single icon.
 */
#include "app/common/PaintedIcon.h"

#include <QPainter>
#include <QPixmap>

namespace qv {

QIcon PaintedIcon::of(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (const int side : {16, 20, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // A point at 0.5 lands on pixel 12 of the 24-pixel pixmap.
        painter.scale(side, side);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace qv
