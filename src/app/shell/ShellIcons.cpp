/*
 * Draws the shell's small icons as vector shapes in coordinates from 0 to 1, leaving the making of
 * the QIcon to PaintedIcon. The colour is captured by value, so the drawing function does not
 * depend on the caller's variable.
 */
#include "app/shell/ShellIcons.h"

#include "app/common/PaintedIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

QIcon ShellIcons::menuDots(const QColor& colour) {
    return PaintedIcon::of([colour](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (const double y : {0.22, 0.5, 0.78}) painter.drawEllipse(QPointF(0.5, y), 0.095, 0.095);
    });
}

QIcon ShellIcons::chevron(Qt::ArrowType direction, const QColor& colour) {
    // Any direction other than Qt::LeftArrow is drawn pointing right.
    const bool left = direction == Qt::LeftArrow;
    return PaintedIcon::of([colour, left](QPainter& painter) {
        QPen pen(colour, 0.13);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The tip and tail swap around the middle: left runs from 0.64 to 0.36, right from 0.36 to
        // 0.64, so both are centred.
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
