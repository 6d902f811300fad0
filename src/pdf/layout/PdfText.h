#pragma once

#include "pdf/layout/PdfBlock.h"
#include "pdf/layout/PdfTextStyle.h"

#include <QString>

#include <memory>

class QTextLayout;

namespace qv {

// A paragraph in one style, wrapped at word boundaries (or anywhere, for a word longer than the
// width) and aligned within the width it is given. "\n" starts a new line.
class PdfText : public PdfBlock {
public:
    PdfText(QString text, PdfTextStyle style);

    static PdfBlockPtr make(QString text, PdfTextStyle style);

    qreal heightFor(qreal width) const override;
    std::optional<qreal> preferredWidth() const override;
    // The widest word.
    qreal minWidth() const override;
    void paint(QPainter& painter, const QRectF& area) const override;

    const QString& text() const { return text_; }

private:
    QString text_;
    PdfTextStyle style_;

    std::unique_ptr<QTextLayout> layoutFor(qreal width) const;
};

}  // namespace qv
