/*
 * Builds a voucher's receipt as layout blocks stacked in one left-aligned column, then has
 * PdfDocumentWriter turn the finished column into the file's bytes. The small helpers above
 * generate() fix the look of centred lines, two-ended rows and dividers. The font family is loaded
 * first because the text styles are made from it, while the configuration supplies the date
 * pattern and the currency of the amounts.
 */
#include "pdf/receipts/PaymentReceiptPdf.h"

#include "domain/TransactionType.h"
#include "pdf/documents/PdfCells.h"
#include "pdf/layout/PdfBox.h"
#include "pdf/layout/PdfColumn.h"
#include "pdf/layout/PdfDocumentWriter.h"
#include "pdf/layout/PdfFont.h"
#include "pdf/layout/PdfGap.h"
#include "pdf/layout/PdfRow.h"
#include "pdf/layout/PdfRule.h"
#include "pdf/layout/PdfText.h"
#include "services/settings/ConfigService.h"

namespace qv {

namespace {

// The writer keeps 12 pt on every side; the receipt keeps 20.
constexpr qreal kReceiptExtraMargin = 20 - PdfDocumentWriter::kMargin;
constexpr qreal kReceiptBodySize = 12;

// A missing value becomes an empty string, so a company without a GSTIN still gets the line
// "GSTIN: " with nothing after it.
QString receiptText(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}

// Lines centred on one another, the block as wide as its widest line.
PdfBlockPtr receiptCentredLines(const std::vector<PdfBlockPtr>& lines) {
    PdfColumn block(Qt::AlignHCenter);
    for (const PdfBlockPtr& line : lines) block.add(line);
    return block.done();
}

// The header, the voucher's row and the total are all built here, so they share one size and the
// same 3 pt above and below; they differ in weight alone.
PdfBlockPtr receiptSpread(const QString& left, const QString& right, const QString& family, bool bold) {
    PdfRow row;
    row.add(PdfCells::text(left, PdfCells::style(family, kReceiptBodySize, bold)), 1);
    row.add(PdfCells::text(right, PdfCells::style(family, kReceiptBodySize, bold, Qt::black, Qt::AlignRight)));
    return PdfBox::padded(row.done(), {0, 3, 0, 3});
}

PdfBlockPtr receiptDivider() { return PdfRule::horizontal(0.8, 9, QColor(0x75, 0x75, 0x75)); }

QString receiptTypeWords(const std::string& code) { return QString::fromStdString(TransactionType::words(code)); }

}  // namespace

QByteArray PaymentReceiptPdf::generate(const Company& company, const TransactionView& view) {
    const QString family = PdfFont::load();
    const ConfigService& config = ConfigService::instance();
    const std::string pattern = config.formatter();
    // Read once and printed twice, so the voucher's row and the total beneath it cannot disagree.
    const std::int64_t total = view.creditTotal();
    const auto body = [&](const QString& text) { return PdfCells::text(text, PdfCells::style(family, kReceiptBodySize)); };

    PdfColumn page(Qt::AlignLeft);
    // These lines centre on one another, not on the page: the column is left-aligned, so the block
    // as a whole stands at the left.
    page.add(receiptCentredLines({PdfCells::text(QString::fromStdString(company.companyName),
                                                 PdfCells::style(family, 18, true)),
                                  PdfGap::vertical(3), body(QStringLiteral("GSTIN: ") + receiptText(company.gstin)),
                                  body(QStringLiteral("Mobile: ") + receiptText(company.mobile))}));
    page.add(PdfGap::vertical(20));
    page.add(PdfCells::text(QStringLiteral("RECEIPT"), PdfCells::style(family, 16, true, Qt::black, Qt::AlignHCenter)));
    page.add(PdfGap::vertical(20));
    page.add(receiptCentredLines({body(QStringLiteral("Date: ") + PdfCells::formatEpoch(view.date, pattern)),
                                  body(QStringLiteral("Doc No: ") + QString::fromStdString(view.voucherNo)),
                                  body(QStringLiteral("Account: ") + receiptText(view.partyName))}));
    // Absent and empty are treated alike and drop the whole line, label included, unlike the
    // GSTIN, mobile and account lines, whose labels stay.
    if (view.paymentMode && !view.paymentMode->empty()) {
        page.add(receiptCentredLines({body(QStringLiteral("Payment Mode: ") + receiptText(view.paymentMode))}));
    }
    page.add(PdfGap::vertical(10));
    page.add(receiptDivider());
    page.add(receiptSpread(QStringLiteral("Description"), QStringLiteral("Amount"), family, true));
    page.add(receiptDivider());
    // The voucher is one payment, whatever number of legs books it: one row, its note beneath.
    page.add(receiptSpread(receiptTypeWords(view.type), PdfCells::money(total, config), family, false));
    // The note follows the same rule as the payment mode: no text, no "Note: " label.
    if (view.description && !view.description->empty()) {
        page.add(body(QStringLiteral("Note: ") + receiptText(view.description)));
    }
    page.add(receiptDivider());
    page.add(receiptSpread(QStringLiteral("Total Amount"), PdfCells::money(total, config), family, true));
    page.add(PdfGap::vertical(40));
    page.add(PdfCells::text(QStringLiteral("Authorised Signatory"),
                            PdfCells::style(family, kReceiptBodySize, false, Qt::black, Qt::AlignRight)));

    // The padding adds to the writer's own margin: 12 pt there and 8 here make the receipt's 20.
    const PdfBlockPtr content = PdfBox::padded(page.done(), QMarginsF(kReceiptExtraMargin, kReceiptExtraMargin,
                                                                      kReceiptExtraMargin, kReceiptExtraMargin));
    // The writer is given a name carrying the voucher number, so voucher 15 goes out as "Receipt
    // 15".
    return PdfDocumentWriter(QStringLiteral("Receipt ") + QString::fromStdString(view.voucherNo)).write({content});
}

}  // namespace qv
