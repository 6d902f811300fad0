#pragma once

#include "pdf/layout/PdfBlock.h"

#include <vector>

namespace qv {

// Children side by side, aligned at their tops. A child with a flex share takes that share of the
// width the fixed children leave; a child without one keeps its preferred width. The row is as
// tall as its tallest child, and every child is painted with the row's full height.
class PdfRow : public PdfBlock {
public:
    PdfRow& add(PdfBlockPtr child, qreal flex = 0);
    std::shared_ptr<const PdfRow> done() { return std::make_shared<const PdfRow>(*this); }

    qreal heightFor(qreal width) const override;
    std::optional<qreal> preferredWidth() const override;
    qreal minWidth() const override;
    void paint(QPainter& painter, const QRectF& area) const override;

private:
    struct Child {
        PdfBlockPtr block;
        qreal flex = 0;
    };
    std::vector<Child> children_;

    std::vector<qreal> widthsFor(qreal width) const;
};

}  // namespace qv
