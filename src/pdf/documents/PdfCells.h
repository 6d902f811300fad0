#pragma once

#include "pdf/layout/PdfBlock.h"
#include "pdf/layout/PdfTable.h"
#include "pdf/layout/PdfTextStyle.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ConfigService;

// The cells and texts every document writer builds its tables from, in the one face of the
// document (`family`).
class PdfCells {
public:
    static PdfTextStyle style(const QString& family, qreal size, bool bold = false, QColor color = Qt::black,
                              Qt::Alignment align = Qt::AlignLeft, bool italic = false);
    static PdfBlockPtr text(const QString& text, const PdfTextStyle& style);

    // Label in bold 10 pt, value in regular 10 pt aligned right; each cell padded 1 pt.
    static PdfTable::Row metaRow(const QString& label, const QString& value, const QString& family);
    // "Ewaybill Status:" with a red "CANCELLED".
    static PdfTable::Row metaRowColor(const QString& family);
    // An e-invoice row: bold 9 pt label in 70 pt, the value wrapping in the rest; 2 pt above and below.
    static PdfBlockPtr emetaRow(const QString& label, const QString& value, const QString& family);
    // Bold 9 pt, centred, padded 6 pt.
    static PdfBlockPtr tableHeaderCell(const QString& text, const QString& family, QColor color);
    // Regular 9 pt, padded 6 pt.
    static PdfBlockPtr tableCell(const QString& text, const QString& family);
    // Flexible widths in proportion to the weights; throws "Column width mismatch: ..." when the
    // weights and the header cells are not as many.
    static std::vector<PdfTable::Width> colWidthsFromWeights(const std::vector<double>& weights,
                                                             std::size_t headerCount);

    // The "Tax Details" text of a line: IGST, or CGST and SGST, then cess when charged.
    static QString buildMergedGstText(std::int64_t cessPaise, std::int64_t cessRate, std::int64_t cgstPaise,
                                      std::int64_t cgstRate, std::int64_t igstPaise, std::int64_t igstRate,
                                      bool interState, std::int64_t sgstPaise, std::int64_t sgstRate,
                                      const ConfigService& config);

    // The local date and time of an instant in a date pattern ("yyyy-MM-dd"); nothing gives "".
    static QString formatEpoch(std::optional<std::int64_t> ms, const std::string& pattern);
    // A rate in hundredths of a percent as a two-decimal number: 1800 -> "18.00".
    static QString rateText(std::int64_t hundredths);
    static QString money(std::int64_t paise, const ConfigService& config);
};

}  // namespace qv
