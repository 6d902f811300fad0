/*
 * Lays out and paints one optional child inside padding, with an optional fill and border behind
 * it. A given width is narrowed in steps, from outer box to inner area to child, and both
 * measuring and painting go through the same helpers. That keeps the painted size equal to the
 * measured one as long as the parent passes the same width to both.
 */
#include "pdf/layout/PdfBox.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

PdfBox::PdfBox(PdfBlockPtr child, Style style) : child_(std::move(child)), style_(std::move(style)) {}

PdfBlockPtr PdfBox::make(PdfBlockPtr child, Style style) {
    return std::make_shared<PdfBox>(std::move(child), std::move(style));
}

PdfBlockPtr PdfBox::padded(PdfBlockPtr child, QMarginsF padding) {
    Style style;
    style.padding = padding;
    return make(std::move(child), style);
}

qreal PdfBox::outerWidth(qreal width) const {
    // A fixed width wins even when the parent offers less. A maximum only caps: with 200, an offer
    // of 500 gives 200 and an offer of 150 stays 150.
    if (style_.width) return *style_.width;
    if (style_.maxWidth) return std::min(*style_.maxWidth, width);
    return width;
}

qreal PdfBox::innerWidth(qreal width) const {
    const qreal outer = outerWidth(width);
    // Padding wider than the box leaves a width of zero, never a negative one.
    return std::max<qreal>(0, outer - style_.padding.left() - style_.padding.right());
}

qreal PdfBox::childWidth(qreal inner) const {
    if (!child_ || !style_.childKeepsWidth) return inner;
    // A child without a preferred width fills the inner area, and a preferred width larger than
    // that area is cut down to it.
    return std::min(inner, child_->preferredWidth().value_or(inner));
}

qreal PdfBox::heightFor(qreal width) const {
    // A fixed height is the whole box including its padding; the child is not measured.
    if (style_.height) return *style_.height;
    const qreal inner = innerWidth(width);
    const qreal childHeight = child_ ? child_->heightFor(childWidth(inner)) : 0;
    return childHeight + style_.padding.top() + style_.padding.bottom();
}

std::optional<qreal> PdfBox::preferredWidth() const {
    if (style_.width) return style_.width;
    if (style_.maxWidth) return style_.maxWidth;
    if (!child_) return std::nullopt;
    const auto inner = child_->preferredWidth();
    if (!inner) return std::nullopt;
    // A child that prefers 90 with 8 of padding on both sides gives 106. A child with no
    // preference makes the box a filling block too.
    return *inner + style_.padding.left() + style_.padding.right();
}

qreal PdfBox::minWidth() const {
    if (style_.width) return *style_.width;
    return (child_ ? child_->minWidth() : 0) + style_.padding.left() + style_.padding.right();
}

void PdfBox::paint(QPainter& painter, const QRectF& area) const {
    const QRectF outer(area.topLeft(), QSizeF(outerWidth(area.width()), heightFor(area.width())));
    if (style_.fill || style_.borderWidth > 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        const qreal half = style_.borderWidth / 2;
        // The pen is centred on the path, so the path moves in by half the border and the stroke
        // stays within the box. A border of 0.5 moves it by 0.25.
        const QRectF edge = outer.adjusted(half, half, -half, -half);
        QPainterPath path;
        if (style_.radius > 0) path.addRoundedRect(edge, style_.radius, style_.radius);
        else path.addRect(edge);
        if (style_.fill) painter.fillPath(path, *style_.fill);
        if (style_.borderWidth > 0) {
            painter.setPen(QPen(style_.borderColor, style_.borderWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        // Restored before the child is painted, so the pen, brush and antialiasing set for the
        // frame do not leak into it.
        painter.restore();
    }
    if (!child_) return;
    const QRectF inner = outer.marginsRemoved(style_.padding);
    const qreal width = childWidth(inner.width());
    const qreal height = child_->heightFor(width);
    qreal x = inner.left();
    // The shift is non-zero only for a child narrower than the inner area, which requires
    // childKeepsWidth.
    if (style_.childAlign & Qt::AlignHCenter) x += (inner.width() - width) / 2;
    else if (style_.childAlign & Qt::AlignRight) x += inner.width() - width;
    qreal y = inner.top();
    if (style_.childAlign & Qt::AlignVCenter) y += (inner.height() - height) / 2;
    else if (style_.childAlign & Qt::AlignBottom) y += inner.height() - height;
    // A top-aligned child may use the whole height the box was given (a bar as tall as its row).
    const bool stretches = !(style_.childAlign & (Qt::AlignVCenter | Qt::AlignBottom));
    child_->paint(painter, QRectF(x, y, width, stretches ? std::max(height, inner.bottom() - y) : height));
}

}  // namespace qv
