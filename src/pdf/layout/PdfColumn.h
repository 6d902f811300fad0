#pragma once

#include "pdf/layout/PdfBlock.h"

#include <vector>

namespace qv {

// Children stacked top to bottom. A child with a preferred width narrower than the column sits at
// the column's alignment (left, centre or right); the others fill the width.
class PdfColumn : public PdfBlock {
public:
    explicit PdfColumn(Qt::Alignment align = Qt::AlignLeft) : align_(align) {}

    PdfColumn& add(PdfBlockPtr child);
    std::shared_ptr<const PdfColumn> done() { return std::make_shared<const PdfColumn>(*this); }
    bool empty() const { return children_.empty(); }

    qreal heightFor(qreal width) const override;
    std::optional<qreal> preferredWidth() const override;
    qreal minWidth() const override;
    void paint(QPainter& painter, const QRectF& area) const override;

private:
    Qt::Alignment align_;
    std::vector<PdfBlockPtr> children_;

    qreal childWidth(const PdfBlock& child, qreal width) const;
};

}  // namespace qv
