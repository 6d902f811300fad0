/*
 * Holds the layout that the sales and purchase registers share, so that the screen columns and
 * both export formats agree. The titles sit in one list of twelve, four descriptive ones and then
 * eight amounts. columns() pairs that list with the row keys by position, while file names are
 * built separately from the period and its two dates.
 */
#include "services/reports/RegisterExport.h"

#include "services/reports/ReportCells.h"

#include <array>

namespace qv {

namespace {

constexpr std::array<const char*, RegisterExport::kAmountColumns> kAmountKeys = {
    "grossAmount", "discountAmount", "taxableAmount", "cgst", "sgst", "igst", "roundOff", "totalAmount"};

}  // namespace

std::vector<ReportColumn> RegisterExport::columns(RegisterRepo::Side side) {
    const std::vector<std::string> titles = headers(side, false);
    std::vector<ReportColumn> list = {{titles[0], "docNumber"},
                                      {titles[1], "docDate", ReportColumn::Kind::Date},
                                      {titles[2], "docType"},
                                      {titles[3], RegisterRepo::partyKey(side)}};
    for (std::size_t i = 0; i < kAmountKeys.size(); ++i) {
        // Amount titles start after the four descriptive ones, so i = 0 takes titles[4] for
        // grossAmount and i = 7 takes titles[11] for totalAmount; reordering either list alone
        // mislabels the amounts.
        list.push_back({titles[4 + i], kAmountKeys[i], ReportColumn::Kind::Amount});
    }
    return list;
}

std::vector<std::string> RegisterExport::headers(RegisterRepo::Side side, bool workbook) {
    const bool sales = side == RegisterRepo::Side::Sales;
    return {"Doc Number", "Doc Date", "Doc type", sales ? "Customer" : "Supplier", "Gross Amount", "Discount",
            "Taxable Amount", "CGST", "SGST", "IGST", !sales && workbook ? "RoundOff" : "Round Off", "Total Amount"};
}

std::string RegisterExport::fileName(RegisterRepo::Side side, const std::string& period, std::int64_t fromMs,
                                     std::int64_t toMs, const std::string& extension) {
    std::string name = period;
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return std::string(side == RegisterRepo::Side::Sales ? "Sales_Register_" : "Purchase_Register_") + name + "_" +
           ReportCells::date(fromMs, "yyyyMMdd") + "-" + ReportCells::date(toMs, "yyyyMMdd") + extension;
}

}  // namespace qv
