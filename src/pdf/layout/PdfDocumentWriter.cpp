/*
 * Places a list of blocks down the pages of a PDF and returns the finished bytes. A cursor shared
 * by the placing functions holds the vertical position and starts new pages. Tables are broken
 * between rows with their heading repeated, while other blocks move whole to the next page and are
 * sliced only when they exceed a full page. Failure to start the document, add a page or produce
 * output is raised as an AppError.
 */
#include "pdf/layout/PdfDocumentWriter.h"

#include "pdf/layout/PdfPageFormat.h"

#include "base/AppError.h"
#include "pdf/layout/PdfGap.h"
#include "pdf/layout/PdfMetrics.h"
#include "pdf/layout/PdfTable.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace qv {
namespace {

// Where the next block goes, and the page break that moves it on.
class PdfDocumentWriterCursor {
public:
    explicit PdfDocumentWriterCursor(QPdfWriter& writer) : writer_(writer) {}

    qreal top() const { return y_; }
    // Checked before page breaks, because breaking at the top gains no room and would leave a
    // blank page behind.
    bool atPageTop() const { return y_ <= PdfDocumentWriter::kMargin; }
    // The small slack absorbs rounding in summed heights, so a block that exactly fills the page
    // is not pushed to the next.
    bool fits(qreal height) const { return y_ + height <= bottom() + 0.01; }
    void advance(qreal height) { y_ += height; }

    void newPage() {
        if (!writer_.newPage()) throw AppError("The PDF page could not be added");
        y_ = PdfDocumentWriter::kMargin;
    }

    static qreal bottom() { return PdfDocumentWriter::pageSize().height() - PdfDocumentWriter::kMargin; }

private:
    QPdfWriter& writer_;
    qreal y_ = PdfDocumentWriter::kMargin;
};

void placePdfTable(const PdfTable& table, QPainter& painter, PdfDocumentWriterCursor& cursor) {
    const qreal width = PdfDocumentWriter::contentWidth();
    const qreal x = PdfDocumentWriter::kMargin;
    std::vector<qreal> heights;
    heights.reserve(table.rowCount());
    // Measured at the same width that is later passed to paintRows, so the page breaks match what
    // is drawn.
    for (int i = 0; i < table.rowCount(); ++i) heights.push_back(table.rowHeight(i, width));
    // Capped because a table may hold fewer rows than its declared heading.
    const int heading = std::min(table.headerRows(), table.rowCount());
    qreal headingHeight = 0;
    for (int i = 0; i < heading; ++i) headingHeight += heights[i];
    // The heading never stands alone at the foot of a page: it moves on with the first row.
    const qreal firstBody = heading < table.rowCount() ? heights[heading] : 0;
    if (!cursor.fits(headingHeight + firstBody) && !cursor.atPageTop()) cursor.newPage();
    int first = 0;
    qreal used = 0;  // height of rows [first, next) waiting to be painted on this page
    for (int next = 0; next < table.rowCount(); ++next) {
        // The first test lets each page take at least one row, so a row taller than the page is
        // still painted and the loop moves on. With 100 points free, a heading of 10 and rows of
        // 40, the heading and two rows use 90; the third would reach 130, so rows 0 to 2 are
        // painted and row 3 starts the next page.
        if (next > first && !cursor.fits(used + heights[next])) {
            cursor.advance(table.paintRows(painter, x, cursor.top(), width, first, next));
            cursor.newPage();
            // A break inside the heading itself must not repeat it, hence the test on next.
            if (heading > 0 && next >= heading) cursor.advance(table.paintRows(painter, x, cursor.top(), width, 0, heading));
            first = next;
            used = 0;
        }
        used += heights[next];
    }
    // The loop paints only when a page overflows, so the last batch is still waiting here.
    cursor.advance(table.paintRows(painter, x, cursor.top(), width, first, table.rowCount()));
}

void placePdfBlock(const PdfBlock& block, QPainter& painter, PdfDocumentWriterCursor& cursor) {
    const qreal width = PdfDocumentWriter::contentWidth();
    const bool gap = dynamic_cast<const PdfGap*>(&block) != nullptr;
    if (gap && cursor.atPageTop()) return;  // no empty band at the top of a continuation page
    const qreal height = block.heightFor(width);
    if (!cursor.fits(height)) {
        if (gap) {
            // A gap that does not fit turns into the page break itself and is dropped.
            cursor.newPage();
            return;
        }
        if (!cursor.atPageTop()) cursor.newPage();
    }
    // Tested again because the new page may have made room. If it still does not fit, the cursor
    // is already at the page top, which the slicing below relies on.
    if (cursor.fits(height)) {
        block.paint(painter, QRectF(PdfDocumentWriter::kMargin, cursor.top(), width, height));
        cursor.advance(height);
        return;
    }
    // Taller than a whole page (very long terms, say): shown a page at a time, each page the next
    // slice of it, so nothing is lost below the margin.
    const qreal pageHeight = PdfDocumentWriterCursor::bottom() - PdfDocumentWriter::kMargin;
    // With a page height of 700 and a block of 1500, the passes start at 0, 700 and 1400. Each
    // paints the whole block shifted up by that much, with the clip showing one slice; the last
    // advances the cursor by 100, so the next block follows directly.
    for (qreal shown = 0; shown < height; shown += pageHeight) {
        if (shown > 0) cursor.newPage();
        painter.save();
        painter.setClipRect(QRectF(PdfDocumentWriter::kMargin, PdfDocumentWriter::kMargin, width, pageHeight));
        block.paint(painter, QRectF(PdfDocumentWriter::kMargin, PdfDocumentWriter::kMargin - shown, width, height));
        painter.restore();
        cursor.advance(std::min(pageHeight, height - shown));
    }
}

}  // namespace

PdfDocumentWriter::PdfDocumentWriter(QString title) : title_(std::move(title)) {}

QSizeF PdfDocumentWriter::pageSize() { return PdfPageFormat::current().size(QPageSize::Point); }

qreal PdfDocumentWriter::contentWidth() { return pageSize().width() - 2 * kMargin; }

QByteArray PdfDocumentWriter::write(const std::vector<PdfBlockPtr>& blocks) const {
    // The inner scope ends the painter and destroys the writer and buffer before the bytes are
    // examined.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(title_);
        writer.setCreator(QStringLiteral("Quorvane"));
        writer.setResolution(PdfMetrics::kDpi);
        // The writer's own margins are zero because the placing functions add kMargin themselves;
        // margins here would be counted twice.
        writer.setPageLayout(QPageLayout(PdfPageFormat::current(), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) throw AppError("The PDF document could not be started");
        PdfDocumentWriterCursor cursor(writer);
        for (const PdfBlockPtr& block : blocks) {
            // Null entries are allowed and take no space.
            if (!block) continue;
            // Only a table that is itself an entry of the list is split between rows. One wrapped
            // in a box or column is placed as an ordinary block and moves as a whole.
            if (const auto* table = dynamic_cast<const PdfTable*>(block.get())) placePdfTable(*table, painter, cursor);
            else placePdfBlock(*block, painter, cursor);
        }
        painter.end();
    }
    if (bytes.isEmpty()) throw AppError("The PDF document could not be written");
    return bytes;
}

}  // namespace qv
