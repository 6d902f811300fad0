#pragma once

#include <QRectF>

#include <memory>
#include <optional>

class QPainter;

namespace qv {

// One piece of a PDF page laid out in points: it says how tall it is at a given width and paints
// itself into the rectangle it is given. Blocks are immutable once built, so a page can be
// measured and painted in separate passes.
class PdfBlock {
public:
    virtual ~PdfBlock() = default;

    // Height in points when laid out `width` points wide.
    virtual qreal heightFor(qreal width) const = 0;
    // The width the block keeps when its parent does not stretch it (fixed boxes, unwrapped
    // text); nothing for blocks that fill whatever width they get.
    virtual std::optional<qreal> preferredWidth() const { return std::nullopt; }
    // The narrowest width the block can take without breaking a word or squeezing a fixed part.
    virtual qreal minWidth() const { return preferredWidth().value_or(0); }
    virtual void paint(QPainter& painter, const QRectF& area) const = 0;
};

using PdfBlockPtr = std::shared_ptr<const PdfBlock>;

}  // namespace qv
