/*
 * Places blocks from left to right, with one calculation of the children's widths shared by
 * measuring and painting, so the height reported matches what is drawn. Flexible children depend
 * on the width offered; fixed ones are asked for their own.
 */
#include "pdf/layout/PdfRow.h"

namespace qv {

PdfRow& PdfRow::add(PdfBlockPtr child, qreal flex) {
    children_.push_back({std::move(child), flex});
    return *this;
}

// In a row of 200 points, a fixed child of 50 leaves 150, which flex shares of 1 and 2 split into
// 50 and 100.
std::vector<qreal> PdfRow::widthsFor(qreal width) const {
    std::vector<qreal> widths(children_.size(), 0);
    qreal fixed = 0;
    qreal shares = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].flex > 0) {
            shares += children_[i].flex;
        } else {
            widths[i] = children_[i].block->preferredWidth().value_or(0);
            fixed += widths[i];
        }
    }
    // When fixed children alone exceed the row, flexible ones get zero instead of a negative
    // width, and the fixed ones run past the edge.
    const qreal left = std::max<qreal>(0, width - fixed);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].flex > 0) widths[i] = left * children_[i].flex / shares;
    }
    return widths;
}

qreal PdfRow::heightFor(qreal width) const {
    const auto widths = widthsFor(width);
    qreal tallest = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        tallest = std::max(tallest, children_[i].block->heightFor(widths[i]));
    }
    return tallest;
}

std::optional<qreal> PdfRow::preferredWidth() const {
    qreal sum = 0;
    for (const Child& child : children_) {
        // One flexible child is enough to leave the whole row without a width of its own.
        if (child.flex > 0) return std::nullopt;
        sum += child.block->preferredWidth().value_or(0);
    }
    return sum;
}

qreal PdfRow::minWidth() const {
    qreal sum = 0;
    for (const Child& child : children_) sum += child.flex > 0 ? child.block->minWidth() : child.block->preferredWidth().value_or(0);
    return sum;
}

void PdfRow::paint(QPainter& painter, const QRectF& area) const {
    const auto widths = widthsFor(area.width());
    // The area may be taller than the row needs; using the larger height lets a bar without its
    // own height span it.
    const qreal height = std::max(area.height(), heightFor(area.width()));
    qreal x = area.left();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i].block->paint(painter, QRectF(x, area.top(), widths[i], height));
        x += widths[i];
    }
}

}  // namespace qv
