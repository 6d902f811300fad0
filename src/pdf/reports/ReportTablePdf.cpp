/*
 * Flattens a report into one list of blocks, in reading order, and hands it to PdfDocumentWriter,
 * which also receives the heading. Fonts, sizes, gaps and borders are decided here; callers fill
 * in text, and for the closing lines weight and colour.
 */
#include "pdf/reports/ReportTablePdf.h"

#include "pdf/layout/PdfBox.h"
#include "pdf/layout/PdfDocumentWriter.h"
#include "pdf/layout/PdfFont.h"
#include "pdf/layout/PdfGap.h"
#include "pdf/layout/PdfRule.h"
#include "pdf/layout/PdfTable.h"
#include "pdf/layout/PdfText.h"

#include <QFont>
#include <QRawFont>

namespace qv {

namespace {

constexpr qreal kHeadingSize = 18;
constexpr qreal kTableTitleSize = 14;
constexpr qreal kCellSize = 7;
const QColor kHeaderFill = QColor::fromRgbF(0.933, 0.933, 0.933);

// Header and body rows share this, so their cells have the same size, padding and alignment; the
// header differs by bold type and its fill.
PdfTable::Row tableRow(const std::vector<std::string>& texts, const QString& family, bool bold) {
    PdfTable::Row row;
    for (const std::string& text : texts) {
        PdfTextStyle style{family, kCellSize, bold};
        style.align = Qt::AlignLeft | Qt::AlignVCenter;
        row.cells.push_back(PdfBox::padded(PdfText::make(QString::fromStdString(text), style), {3, 3, 3, 3}));
    }
    return row;
}

// The marks the document face cannot draw ("✅", "❌") are left out rather than drawn as boxes;
// the words beside them say the same.
QString drawable(const QString& text, const QRawFont& face) {
    // Works on whole code points, since a mark beyond U+FFFF takes two QChars. Characters below
    // U+2000 are kept without asking the face. For "✅ Balanced", U+2705 is dropped when the face
    // lacks it, leaving " Balanced", and simplified() removes the leading space.
    QString kept;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x2000 || face.supportsCharacter(c)) kept += QString::fromUcs4(&c, 1);
    }
    return kept.simplified();
}

}  // namespace

QByteArray ReportTablePdf::write() const {
    const QString family = PdfFont::load();
    std::vector<PdfBlockPtr> blocks;
    blocks.push_back(PdfText::make(heading, PdfTextStyle{family, kHeadingSize, true}));
    for (const QString& line : lines) blocks.push_back(PdfText::make(line, PdfTextStyle{family, 10}));
    blocks.push_back(PdfGap::vertical(8));
    for (const Table& part : tables) {
        if (!part.title.isEmpty()) {
            blocks.push_back(PdfText::make(part.title, PdfTextStyle{family, kTableTitleSize, true}));
            blocks.push_back(PdfGap::vertical(6));
        }
        // The header decides the number of columns, all of equal weight, so a row should bring as
        // many cells as there are titles.
        PdfTable table(std::vector<PdfTable::Width>(part.header.size(), PdfTable::Width::flex(1)),
                       PdfTable::Borders{0.5, Qt::gray}, 1);
        PdfTable::Row head = tableRow(part.header, family, true);
        head.fill = kHeaderFill;
        // The header has to be added before the body rows, as rows are added in order.
        table.addRow(std::move(head));
        for (const auto& row : part.rows) table.addRow(tableRow(row, family, false));
        blocks.push_back(table.done());
        // Space after a table goes with its title: an untitled table adds none, before or after.
        if (!part.title.isEmpty()) blocks.push_back(PdfGap::vertical(12));
    }
    if (!closing.empty()) {
        blocks.push_back(PdfRule::horizontal(0.5, 12, Qt::gray));
        // Made from the family loaded above, so the check asks the face the lines are drawn in.
        // Without closing lines neither the face nor the divider is made.
        const QRawFont face = QRawFont::fromFont(QFont(family));
        for (const Line& line : closing) {
            PdfTextStyle style{family, 11, line.bold};
            style.color = line.color;
            blocks.push_back(PdfText::make(drawable(line.text, face), style));
        }
    }
    return PdfDocumentWriter(heading).write(blocks);
}

}  // namespace qv
