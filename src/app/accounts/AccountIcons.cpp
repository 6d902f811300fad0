/*
 * Paints the grey pictures used in the account fields. Each public method hands PaintedIcon::of a
 * lambda that draws in coordinates between 0 and 1, so no pixel size appears here. Two shared
 * helpers supply the colour and the round-ended pen, which keeps strokes and filled shapes in one
 * grey.
 */
#include "app/accounts/AccountIcons.h"

#include "app/common/PaintedIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

const QColor& accountIconColour() {
    static const QColor grey(0x75, 0x75, 0x75);
    return grey;
}

QPen accountIconPen(double width) {
    QPen pen(accountIconColour(), width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

QIcon AccountIcons::person() {
    return PaintedIcon::of([](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accountIconColour());
        painter.drawEllipse(QPointF(0.5, 0.3), 0.17, 0.17);
        QPainterPath shoulders;
        shoulders.moveTo(0.14, 0.9);
        // The curve peaks at y = (0.9 + 3*0.5 + 3*0.5 + 0.9) / 8 = 0.6, leaving a gap below the
        // head, which ends at 0.47.
        shoulders.cubicTo(0.14, 0.5, 0.86, 0.5, 0.86, 0.9);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);
    });
}

QIcon AccountIcons::lock() {
    return PaintedIcon::of([](QPainter& painter) {
        painter.setPen(accountIconPen(0.09));
        painter.setBrush(Qt::NoBrush);
        QPainterPath shackle;
        shackle.moveTo(0.32, 0.46);
        shackle.lineTo(0.32, 0.32);
        // Qt counts angles anticlockwise from three o'clock, so a start of 180 and a sweep of -180
        // run from the left leg over the top to the right one.
        shackle.arcTo(QRectF(0.32, 0.12, 0.36, 0.36), 180, -180);
        shackle.lineTo(0.68, 0.46);
        painter.drawPath(shackle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accountIconColour());
        // The body starts at 0.44, above the ends of the shackle's legs at 0.46, so no gap shows
        // between them.
        painter.drawRoundedRect(QRectF(0.2, 0.44, 0.6, 0.44), 0.06, 0.06);
        // The keyhole is cut out of the body, so it shows whatever the field is drawn on.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.drawEllipse(QPointF(0.5, 0.62), 0.065, 0.065);
        painter.drawRect(QRectF(0.475, 0.62, 0.05, 0.14));
    });
}

QIcon AccountIcons::eye(bool crossedOut) {
    return PaintedIcon::of([crossedOut](QPainter& painter) {
        painter.setPen(accountIconPen(0.08));
        painter.setBrush(Qt::NoBrush);
        QPainterPath lids;
        lids.moveTo(0.06, 0.5);
        lids.quadTo(0.5, 0.1, 0.94, 0.5);
        lids.quadTo(0.5, 0.9, 0.06, 0.5);
        painter.drawPath(lids);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accountIconColour());
        painter.drawEllipse(QPointF(0.5, 0.5), 0.13, 0.13);
        if (!crossedOut) return;
        // A clear band either side of the stroke keeps it apart from the eye beneath.
        const QLineF stroke(0.16, 0.14, 0.84, 0.86);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(accountIconPen(0.2));
        painter.drawLine(stroke);
        // Without this the stroke would erase as well. The cleared line is 0.2 wide and the stroke
        // 0.08, so 0.06 stays clear on each side.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(accountIconPen(0.08));
        painter.drawLine(stroke);
    });
}

}  // namespace qv
