#include "app/shell/ShellIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace qv {

namespace {

// Each picture is drawn on a square of side 1 and scaled, so every size is sharp.
QIcon shellPainted(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (const int side : {16, 20, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side, side);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon ShellIcons::menuDots(const QColor& colour) {
    return shellPainted([colour](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (const double y : {0.22, 0.5, 0.78}) painter.drawEllipse(QPointF(0.5, y), 0.095, 0.095);
    });
}

QIcon ShellIcons::chevron(Qt::ArrowType direction, const QColor& colour) {
    const bool left = direction == Qt::LeftArrow;
    return shellPainted([colour, left](QPainter& painter) {
        QPen pen(colour, 0.13);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double tip = left ? 0.36 : 0.64;
        const double tail = left ? 0.64 : 0.36;
        QPainterPath path;
        path.moveTo(tail, 0.22);
        path.lineTo(tip, 0.5);
        path.lineTo(tail, 0.78);
        painter.drawPath(path);
    });
}

}  // namespace qv
