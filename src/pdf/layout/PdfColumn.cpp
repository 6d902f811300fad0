/*
 * Stacks children from top to bottom without adding any space, so gaps have to be added as
 * children. Measuring and painting both take each child's width from childWidth, which keeps the
 * painted stack as tall as the height reported to the parent.
 */
#include "pdf/layout/PdfColumn.h"

namespace qv {

PdfColumn& PdfColumn::add(PdfBlockPtr child) {
    // The child must not be null, since the layout methods dereference it without a check.
    children_.push_back(std::move(child));
    return *this;
}

qreal PdfColumn::childWidth(const PdfBlock& child, qreal width) const {
    // Left-aligned children fill the width, so text wraps at the column's edge; centred or
    // right-aligned ones keep their preferred width so they can be moved.
    if (!(align_ & (Qt::AlignHCenter | Qt::AlignRight))) return width;
    return std::min(width, child.preferredWidth().value_or(width));
}

qreal PdfColumn::heightFor(qreal width) const {
    qreal sum = 0;
    for (const auto& child : children_) sum += child->heightFor(childWidth(*child, width));
    return sum;
}

std::optional<qreal> PdfColumn::preferredWidth() const {
    qreal widest = 0;
    for (const auto& child : children_) {
        const auto width = child->preferredWidth();
        // One child that fills its width makes the whole column fill. An empty column prefers
        // zero.
        if (!width) return std::nullopt;
        widest = std::max(widest, *width);
    }
    return widest;
}

qreal PdfColumn::minWidth() const {
    qreal widest = 0;
    for (const auto& child : children_) widest = std::max(widest, child->minWidth());
    return widest;
}

void PdfColumn::paint(QPainter& painter, const QRectF& area) const {
    qreal y = area.top();
    for (const auto& child : children_) {
        const qreal width = childWidth(*child, area.width());
        const qreal height = child->heightFor(width);
        qreal x = area.left();
        if (align_ & Qt::AlignHCenter) x += (area.width() - width) / 2;
        else if (align_ & Qt::AlignRight) x += area.width() - width;
        child->paint(painter, QRectF(x, y, width, height));
        // Children of heights 12, 4 and 10 in an area starting at 100 are painted at 100, 112 and
        // 116.
        y += height;
    }
}

}  // namespace qv
