/*
 * Supplies the small building blocks that the document writers put into their tables: styled text,
 * padded cells, column widths, and amounts, rates and dates as text. The cell methods go through
 * style and text, so a cell's look is set by the size, weight, colour and alignment given there.
 * Nothing is kept between calls; the font family and the configuration come in as arguments each
 * time.
 */
#include "pdf/documents/PdfCells.h"

#include "base/AppError.h"
#include "domain/CommonUtil.h"
#include "pdf/documents/PdfPalette.h"
#include "pdf/layout/PdfBox.h"
#include "pdf/layout/PdfRow.h"
#include "pdf/layout/PdfText.h"
#include "services/settings/ConfigService.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace qv {

PdfTextStyle PdfCells::style(const QString& family, qreal size, bool bold, QColor color, Qt::Alignment align,
                             bool italic) {
    PdfTextStyle s;
    s.family = family;
    s.size = size;
    s.bold = bold;
    s.italic = italic;
    s.color = color;
    s.align = align;
    return s;
}

PdfBlockPtr PdfCells::text(const QString& text, const PdfTextStyle& style) { return PdfText::make(text, style); }

// Gives a row of exactly two cells, label then value, so it belongs in a table with two columns.
PdfTable::Row PdfCells::metaRow(const QString& label, const QString& value, const QString& family) {
    PdfTable::Row row;
    row.cells.push_back(PdfBox::padded(text(label, style(family, 10, true)), {1, 1, 1, 1}));
    row.cells.push_back(
        PdfBox::padded(text(value, style(family, 10, false, Qt::black, Qt::AlignRight)), {1, 1, 1, 1}));
    return row;
}

// Has the same two cells, size and padding as metaRow, so it can stand among those rows.
PdfTable::Row PdfCells::metaRowColor(const QString& family) {
    PdfTable::Row row;
    row.cells.push_back(PdfBox::padded(text("Ewaybill Status:", style(family, 10, true)), {1, 1, 1, 1}));
    row.cells.push_back(PdfBox::padded(
        text("CANCELLED", style(family, 10, false, PdfPalette::red(), Qt::AlignRight)), {1, 1, 1, 1}));
    return row;
}

// Gives a block and not a table row. The fixed label width makes the values of stacked rows start
// at the same place, and the value takes the remaining width through its weight of 1.
PdfBlockPtr PdfCells::emetaRow(const QString& label, const QString& value, const QString& family) {
    PdfBox::Style labelBox;
    labelBox.width = 70;
    PdfRow row;
    row.add(PdfBox::make(text(label, style(family, 9, true)), labelBox));
    row.add(text(value, style(family, 9)), 1);
    return PdfBox::padded(row.done(), {0, 2, 0, 2});
}

PdfBlockPtr PdfCells::tableHeaderCell(const QString& label, const QString& family, QColor color) {
    return PdfBox::padded(text(label, style(family, 9, true, color, Qt::AlignHCenter)), {6, 6, 6, 6});
}

PdfBlockPtr PdfCells::tableCell(const QString& value, const QString& family) {
    return PdfBox::padded(text(value, style(family, 9)), {6, 6, 6, 6});
}

std::vector<PdfTable::Width> PdfCells::colWidthsFromWeights(const std::vector<double>& weights,
                                                           std::size_t headerCount) {
    // Checked before any width is made, since a missing weight would leave a column without a
    // width.
    if (weights.size() != headerCount) {
        throw AppError("Column width mismatch: weights(" + std::to_string(weights.size()) + ") vs headers(" +
                       std::to_string(headerCount) + ")");
    }
    std::vector<PdfTable::Width> widths;
    // Only the ratio between weights matters: a column of weight 3.2 is four times as wide as one
    // of 0.8.
    for (double weight : weights) widths.push_back(PdfTable::Width::flex(weight));
    return widths;
}

// Rates and paise are both hundredths, so the rupee formatter serves for both: 250 becomes "2.50".
QString PdfCells::rateText(std::int64_t hundredths) { return QString::fromStdString(CommonUtil::paiseToRupees(hundredths)); }

QString PdfCells::money(std::int64_t paise, const ConfigService& config) {
    return QString::fromStdString(config.addCurrency(paise));
}

// Eight of the arguments are integers of the same type, in alphabetical order with the amount
// before its rate. A swapped pair still compiles and prints wrong figures, so check the order at
// each call.
QString PdfCells::buildMergedGstText(std::int64_t cessPaise, std::int64_t cessRate, std::int64_t cgstPaise,
                                     std::int64_t cgstRate, std::int64_t igstPaise, std::int64_t igstRate,
                                     bool interState, std::int64_t sgstPaise, std::int64_t sgstRate,
                                     const ConfigService& config) {
    QStringList lines;
    // The flag alone picks the side; amounts given for the other side are ignored. Within the
    // state, a cgstRate of 900 starts the first line with "CGST 9.00%: ".
    if (interState) {
        lines << "IGST " + rateText(igstRate) + "%: " + money(igstPaise, config);
    } else {
        lines << "CGST " + rateText(cgstRate) + "%: " + money(cgstPaise, config);
        lines << "SGST " + rateText(sgstRate) + "%: " + money(sgstPaise, config);
    }
    // Cess needs both a rate and an amount above zero; if either is 0 the line is left out.
    if (cessRate > 0 && cessPaise > 0) lines << "CESS " + rateText(cessRate) + "%: " + money(cessPaise, config);
    return lines.join('\n');
}

QString PdfCells::formatEpoch(std::optional<std::int64_t> ms, const std::string& pattern) {
    if (!ms) return {};
    // The C locale keeps month and day names in English whatever the machine's language. An
    // instant of 0 is a real date in 1970 and is printed; only a missing one gives an empty text.
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(*ms), QString::fromStdString(pattern));
}

}  // namespace qv
