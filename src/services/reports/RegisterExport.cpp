#include "services/reports/RegisterExport.h"

#include "domain/CommonUtil.h"
#include "services/workbooks/XlsxWriter.h"

#include <QDateTime>
#include <QString>

#include <array>

namespace qv {

namespace {

constexpr std::array<const char*, RegisterExport::kAmountColumns> kAmountKeys = {
    "grossAmount", "discountAmount", "taxableAmount", "cgst", "sgst", "igst", "roundOff", "totalAmount"};

std::optional<std::int64_t> amountOf(const Json& row, const char* key) {
    if (!row.contains(key) || !row.at(key).is_number()) return std::nullopt;
    return row.at(key).get<std::int64_t>();
}

std::string textOr(const Json& row, const char* key) {
    if (!row.contains(key) || row.at(key).is_null()) return "";
    return row.at(key).is_string() ? row.at(key).get<std::string>() : row.at(key).dump();
}

std::string dateText(std::int64_t ms, const QString& pattern) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(pattern).toStdString();
}

}  // namespace

std::vector<std::string> RegisterExport::headers(RegisterRepo::Side side, bool workbook) {
    const bool sales = side == RegisterRepo::Side::Sales;
    return {"Doc Number", "Doc Date", "Doc type", sales ? "Customer" : "Supplier", "Gross Amount", "Discount",
            "Taxable Amount", "CGST", "SGST", "IGST", !sales && workbook ? "RoundOff" : "Round Off", "Total Amount"};
}

std::vector<std::string> RegisterExport::cells(const Json& row, RegisterRepo::Side side,
                                               const std::string& datePattern) {
    std::vector<std::string> texts = {
        textOr(row, "docNumber"),
        row.contains("docDate") && row.at("docDate").is_number()
            ? dateText(row.at("docDate").get<std::int64_t>(), QString::fromStdString(datePattern))
            : "",
        textOr(row, "docType"), textOr(row, RegisterRepo::partyKey(side))};
    for (const char* key : kAmountKeys) texts.push_back(CommonUtil::paiseToRupees(amountOf(row, key)));
    return texts;
}

std::vector<std::string> RegisterExport::totals(const std::vector<Json>& rows) {
    std::vector<std::string> texts = {"Total", "", "", ""};
    for (const char* key : kAmountKeys) {
        std::int64_t sum = 0;
        for (const Json& row : rows) sum += amountOf(row, key).value_or(0);
        texts.push_back(CommonUtil::paiseToRupees(sum));
    }
    return texts;
}

std::string RegisterExport::fileName(RegisterRepo::Side side, const std::string& period, std::int64_t fromMs,
                                     std::int64_t toMs, const std::string& extension) {
    std::string name = period;
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    const QString day = "yyyyMMdd";
    return std::string(side == RegisterRepo::Side::Sales ? "Sales_Register_" : "Purchase_Register_") + name + "_" +
           dateText(fromMs, day) + "-" + dateText(toMs, day) + extension;
}

void RegisterExport::writeWorkbook(const std::filesystem::path& path, RegisterRepo::Side side,
                                   const std::vector<Json>& rows, const std::string& datePattern) {
    XlsxWriter writer(path, side == RegisterRepo::Side::Sales ? "Sales Report" : "Purchase Report");
    auto writeTexts = [&](int line, const std::vector<std::string>& texts) {
        std::vector<XlsxCell> cells;
        for (const std::string& text : texts) cells.push_back(XlsxCell::text(text));
        writer.writeRow(line, cells);
    };
    int line = 0;
    writeTexts(line++, headers(side, true));
    for (const Json& row : rows) writeTexts(line++, cells(row, side, datePattern));
    writeTexts(line, totals(rows));
    writer.finish();
}

}  // namespace qv
