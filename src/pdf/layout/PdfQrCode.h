#pragma once

#include "pdf/layout/PdfBlock.h"
#include "pdf/layout/QrMatrix.h"

namespace qv {

// A QR code drawn in black as vector squares, scaled to fill a fixed square box.
class PdfQrCode : public PdfBlock {
public:
    PdfQrCode(const std::string& text, qreal side) : matrix_(QrMatrix::encode(text)), side_(side) {}

    qreal heightFor(qreal) const override { return side_; }
    std::optional<qreal> preferredWidth() const override { return side_; }
    void paint(QPainter& painter, const QRectF& area) const override;

private:
    QrMatrix matrix_;
    qreal side_;
};

}  // namespace qv
