/*
 * Wraps and draws a paragraph with Qt's text layout. Height, natural width and painting each build
 * a fresh layout through one helper, so a given width yields the same line breaks when measured
 * and when drawn. The minimum width skips the layout and measures single words.
 */
#include "pdf/layout/PdfText.h"

#include "pdf/layout/PdfMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <limits>

namespace qv {

PdfText::PdfText(QString text, PdfTextStyle style) : text_(std::move(text)), style_(std::move(style)) {
    // QTextLayout breaks lines at U+2028, not at a newline character.
    text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

PdfBlockPtr PdfText::make(QString text, PdfTextStyle style) {
    return std::make_shared<PdfText>(std::move(text), std::move(style));
}

std::unique_ptr<QTextLayout> PdfText::layoutFor(qreal width) const {
    auto layout = std::make_unique<QTextLayout>(text_, PdfMetrics::font(style_), PdfMetrics::device());
    QTextOption option(style_.align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // The width has to be set first: it decides which text falls on the line, and the height
        // read below depends on that.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

qreal PdfText::heightFor(qreal width) const {
    auto layout = layoutFor(width);
    if (layout->lineCount() == 0) return 0;
    return layout->lineAt(layout->lineCount() - 1).rect().bottom();
}

std::optional<qreal> PdfText::preferredWidth() const {
    // The width is practically unlimited, so only explicit line breaks split the text and the
    // widest line is its natural width.
    auto layout = layoutFor(std::numeric_limits<qreal>::max() / 4);
    qreal widest = 0;
    for (int i = 0; i < layout->lineCount(); ++i) widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
    // A hair more than measured, so the same text never wraps when given exactly this width.
    return widest + 0.5;
}

qreal PdfText::minWidth() const {
    const QFontMetricsF metrics(PdfMetrics::font(style_), PdfMetrics::device());
    qreal widest = 0;
    // U+2028 is listed because the constructor put it in place of newlines; words on neighbouring
    // lines would otherwise be measured as one.
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{2028}]+"));
    for (const QString& word : text_.split(blanks, Qt::SkipEmptyParts)) {
        widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    return widest + 0.5;
}

void PdfText::paint(QPainter& painter, const QRectF& area) const {
    auto layout = layoutFor(area.width());
    painter.save();
    painter.setPen(style_.color);
    layout->draw(&painter, area.topLeft());
    painter.restore();
}

}  // namespace qv
