/*
 * Builds a one-entry cash receipt as a PDF: company details and date, a title, then a table with a
 * heading row and the single line. The blocks are stacked in a column, padded and handed to the
 * document writer. The font is loaded first, since its family name goes into every text style.
 */
#include "pdf/receipts/CashReceiptPdf.h"

#include "pdf/documents/PdfCells.h"
#include "pdf/layout/PdfBox.h"
#include "pdf/layout/PdfColumn.h"
#include "pdf/layout/PdfDocumentWriter.h"
#include "pdf/layout/PdfFont.h"
#include "pdf/layout/PdfGap.h"
#include "pdf/layout/PdfTable.h"

namespace qv {

namespace {

constexpr qreal kCashReceiptBodySize = 12;
// The writer keeps 12 pt on every side; the receipt keeps 24.
constexpr qreal kCashReceiptExtraMargin = 24 - PdfDocumentWriter::kMargin;

// A missing value becomes an empty string, so the caller can add its line without a test.
QString cashReceiptText(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}

// Heading and value cells share this padding and size, and differ only in the bold flag.
PdfBlockPtr cashReceiptCell(const QString& text, const QString& family, bool bold) {
    return PdfBox::padded(PdfCells::text(text, PdfCells::style(family, kCashReceiptBodySize, bold)), {6, 4, 6, 4});
}

}  // namespace

QByteArray CashReceiptPdf::generate(const std::optional<Company>& company, const Line& line) {
    const QString family = PdfFont::load();
    const auto body = [&](const QString& text) {
        return PdfCells::text(text, PdfCells::style(family, kCashReceiptBodySize));
    };
    PdfColumn page(Qt::AlignLeft);
    // Without a company a placeholder name is printed, and the two lines below it get empty text.
    page.add(PdfCells::text(company ? QString::fromStdString(company->companyName) : QStringLiteral("My Company"),
                            PdfCells::style(family, 18, true)));
    page.add(body(company ? cashReceiptText(company->gstin) : QString()));
    page.add(body(company ? cashReceiptText(company->mobile) : QString()));
    page.add(body(QStringLiteral("Date: ") + line.date));
    page.add(PdfGap::vertical(10));
    page.add(PdfCells::text(QStringLiteral("Cash Receipt"), PdfCells::style(family, 14, true)));
    page.add(PdfGap::vertical(6));

    // At a width of 570 points the weights 3, 1.2 and 1.5 give columns of 300, 120 and 150, unless
    // a long word needs more room.
    PdfTable table({PdfTable::Width::flex(3), PdfTable::Width::flex(1.2), PdfTable::Width::flex(1.5)},
                   {.width = 0.8, .color = QColor(0x75, 0x75, 0x75)}, 1);
    table.addRow({.cells = {cashReceiptCell(QStringLiteral("Description"), family, true),
                            cashReceiptCell(QStringLiteral("Type"), family, true),
                            cashReceiptCell(QStringLiteral("Amount"), family, true)},
                  .fill = QColor(0xEE, 0xEE, 0xEE)});
    table.addRow({.cells = {cashReceiptCell(line.description, family, false),
                            cashReceiptCell(line.direction, family, false),
                            cashReceiptCell(line.amount, family, false)}});
    // done() copies the table, so rows have to be added before this call to appear.
    page.add(table.done());

    const qreal m = kCashReceiptExtraMargin;
    // The writer receives a single block, the whole receipt, with the extra margin added around it
    // on all four sides.
    return PdfDocumentWriter(QStringLiteral("Cash Receipt")).write({PdfBox::padded(page.done(), QMarginsF(m, m, m, m))});
}

}  // namespace qv
