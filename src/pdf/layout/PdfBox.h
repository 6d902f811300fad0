#pragma once

#include "pdf/layout/PdfBlock.h"

#include <QColor>
#include <QMarginsF>

namespace qv {

// A child inside padding, optionally with a border, rounded corners and a fill, optionally of a
// fixed size. A box without border is how a block gets margins.
class PdfBox : public PdfBlock {
public:
    struct Style {
        QMarginsF padding{};
        qreal borderWidth = 0;
        QColor borderColor = Qt::black;
        qreal radius = 0;
        std::optional<QColor> fill{};
        std::optional<qreal> width{};
        // The box is at most this wide and narrower when its parent gives it less.
        std::optional<qreal> maxWidth{};
        std::optional<qreal> height{};
        // How the child sits when the box is wider or taller than it needs.
        Qt::Alignment childAlign = Qt::AlignLeft | Qt::AlignTop;
        // A child with a preferred width keeps it instead of filling the box.
        bool childKeepsWidth = false;
    };

    PdfBox(PdfBlockPtr child, Style style);

    static PdfBlockPtr make(PdfBlockPtr child, Style style);
    // Only padding around the child.
    static PdfBlockPtr padded(PdfBlockPtr child, QMarginsF padding);

    qreal heightFor(qreal width) const override;
    std::optional<qreal> preferredWidth() const override;
    qreal minWidth() const override;
    void paint(QPainter& painter, const QRectF& area) const override;

private:
    PdfBlockPtr child_;
    Style style_;

    qreal outerWidth(qreal width) const;
    qreal innerWidth(qreal width) const;
    qreal childWidth(qreal inner) const;
};

}  // namespace qv
