/*
 * Turns a window's cash lines into text rows and writes them as a workbook. write() takes its
 * texts from rows() and then replaces the amount cell with a number taken from the same line.
 */
#include "app/cash/CashExport.h"

#include "app/cash/CashItem.h"
#include "domain/CommonUtil.h"
#include "services/workbooks/XlsxWriter.h"

namespace qv {

const std::vector<std::string>& CashExport::header() {
    // The order must match the one in rows(), and "Amount" has to stay at index 3, which
    // kAmountColumn names.
    static const std::vector<std::string> names{"Date", "Type", "Description", "Amount", "Transaction Type"};
    return names;
}

std::vector<std::vector<std::string>> CashExport::rows(const std::vector<Json>& lines, const QString& datePattern) {
    std::vector<std::vector<std::string>> out;
    out.reserve(lines.size());
    for (const Json& line : lines) {
        const CashItem item = CashItem::fromRow(line);
        // An amount of -12550 paise becomes the text "-125.50" here.
        out.push_back({item.dateText(datePattern).toStdString(), item.direction().toStdString(), item.description,
                       CommonUtil::paiseToRupees(CashItem::signedAmount(line)), item.transactionType});
    }
    return out;
}

void CashExport::write(const std::string& path, const std::vector<Json>& lines, const QString& datePattern) {
    XlsxWriter sheet(path, kSheet);
    const auto cellsOf = [](const std::vector<std::string>& texts) {
        std::vector<XlsxCell> cells;
        cells.reserve(texts.size());
        for (const std::string& text : texts) cells.push_back(XlsxCell::text(text));
        return cells;
    };
    sheet.writeRow(0, cellsOf(header()));
    const auto texts = rows(lines, datePattern);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::vector<XlsxCell> cells = cellsOf(texts[i]);
        // The amount is a number, so that the sheet adds the window's cash up.
        cells[kAmountColumn] = XlsxCell::rupees(CashItem::signedAmount(lines[i]));
        sheet.writeRow(int(i) + 1, cells);
    }
    sheet.finish();
}

QString CashExport::fileName(std::int64_t nowMs) {
    return QStringLiteral("CashTransactions_") + QString::number(nowMs) + QStringLiteral(".xlsx");
}

}  // namespace qv
