#pragma once

#include "pdf/layout/PdfBlock.h"

namespace qv {

// Empty space of a fixed size; a width of nothing fills the width given.
class PdfGap : public PdfBlock {
public:
    PdfGap(qreal height, std::optional<qreal> width = std::nullopt) : height_(height), width_(width) {}

    static PdfBlockPtr vertical(qreal height);
    static PdfBlockPtr horizontal(qreal width);

    qreal heightFor(qreal) const override { return height_; }
    std::optional<qreal> preferredWidth() const override { return width_; }
    void paint(QPainter&, const QRectF&) const override {}

private:
    qreal height_;
    std::optional<qreal> width_;
};

}  // namespace qv
