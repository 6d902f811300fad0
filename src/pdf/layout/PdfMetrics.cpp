#include "pdf/layout/PdfMetrics.h"

#include "pdf/layout/PdfTextStyle.h"

#include <QImage>

namespace qv {

QPaintDevice* PdfMetrics::device() {
    // A tiny image whose resolution is set to 72 dpi; fonts sized in points then measure in points.
    static QImage* image = [] {
        auto* made = new QImage(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kDpi / 0.0254);
        made->setDotsPerMeterX(dotsPerMeter);
        made->setDotsPerMeterY(dotsPerMeter);
        return made;
    }();
    return image;
}

QFont PdfMetrics::font(const PdfTextStyle& style) {
    QFont font(style.family);
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    // Unhinted outlines: the widths measured are the widths the PDF viewer draws.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    // Plain glyphs without ligatures, so "Off" is found and copied as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace qv
