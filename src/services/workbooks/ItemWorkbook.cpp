/*
 * Writes items to a sheet and turns sheet rows back into the text records the item import takes.
 * The heading list ties both directions together: it is written as row 0, and on import an exact
 * match with it tells that a row must be reordered from the export's 17 columns into the 16 upload
 * columns. A new export column therefore touches the headings, exportRow and the column map
 * together.
 */
#include "services/workbooks/ItemWorkbook.h"

#include "domain/CommonUtil.h"
#include "services/workbooks/WorkbookCellText.h"
#include "services/workbooks/XlsxWriter.h"

namespace qv {

namespace {


// Where each upload column comes from in an exported row (A = 0): name, type, base unit, pack
// unit, pack size, category, HSN, code, location, sale, purchase, discount type, discount, GST,
// opening stock, minimum stock.
constexpr std::size_t kItemUploadFromExport[] = {0, 1, 2, 13, 14, 3, 4, 5, 6, 7, 8, 9, 10, 15, 11, 16};
// A position in the upload layout, not in the export: the map's entry 12 is 10, the export's
// "Discount" column.
constexpr std::size_t kItemUploadDiscount = 12;

std::string itemWorkbookPrice(std::int64_t paise) { return paise == 0 ? "0" : CommonUtil::paiseToRupees(paise); }

// Accepts an optional minus and digits only: "-5" passes, while "", "-", "+5" and "10.5" do not.
bool itemWorkbookIsWhole(const std::string& text) {
    if (text.empty()) return false;
    for (std::size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return text != "-";
}

}  // namespace

const std::vector<std::string>& ItemWorkbook::exportHeadings() {
    static const std::vector<std::string> headings = {
        "Item Name",      "Item Type",     "Base Unit", "Category",      "HSN Code",    "Item Code",
        "Item Location",  "Sale Price",    "Purchase Price", "Discount Type", "Discount", "Opening Stock",
        "Available Stock", "Pack Unit",    "Pack Size", "GST Rate",      "Minimum Stock"};
    return headings;
}

std::vector<XlsxCell> ItemWorkbook::exportRow(const Item& item) {
    const auto text = [](const std::optional<std::string>& value) { return XlsxCell::text(value.value_or("")); };
    // The cells stand in the order of exportHeadings, and nothing checks that the two agree.
    // "Available Stock" is left empty but keeps its place, so the columns after it stay under
    // their headings. The GST rate is stored in hundredths of a percent: 1800 is written as 18.
    return {XlsxCell::text(item.itemName),
            XlsxCell::text(item.itemType),
            text(item.baseUnit),
            text(item.category),
            text(item.itemHSN),
            XlsxCell::text(item.itemCode),
            text(item.itemLocation),
            XlsxCell::text(CommonUtil::paiseToRupees(item.salePrice)),
            XlsxCell::text(itemWorkbookPrice(item.purchasePrice)),
            text(item.discountType),
            XlsxCell::number(static_cast<double>(item.discountValue)),
            XlsxCell::number(item.openingStock.toDouble()),
            XlsxCell::empty(),
            text(item.packUnit),
            XlsxCell::number(static_cast<double>(item.packSize)),
            XlsxCell::number(static_cast<double>(item.gstRate) / 100.0),
            XlsxCell::number(item.minStock.toDouble())};
}

void ItemWorkbook::write(const std::filesystem::path& path, const std::vector<Item>& items) {
    XlsxWriter writer(path, "Items");
    std::vector<XlsxCell> headings;
    for (const auto& heading : exportHeadings()) headings.push_back(XlsxCell::text(heading));
    writer.writeRow(0, headings);
    for (std::size_t i = 0; i < items.size(); ++i) writer.writeRow(static_cast<int>(i + 1), exportRow(items[i]));
    writer.finish();
}

bool ItemWorkbook::isExportHeading(const std::vector<Json>& firstRow) {
    const auto& headings = exportHeadings();
    // Extra cells to the right are tolerated; a shorter row cannot match and must not be indexed
    // below.
    if (firstRow.size() < headings.size()) return false;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        if (WorkbookCellText::of(firstRow[i]) != headings[i]) return false;
    }
    return true;
}

std::vector<std::string> ItemWorkbook::uploadRow(const std::vector<Json>& record, bool exportLayout) {
    const auto textAt = [&](std::size_t column) {
        // A row may end before its last columns; the missing cells read as "".
        return column < record.size() ? WorkbookCellText::of(record[column]) : std::string();
    };
    std::vector<std::string> row;
    if (!exportLayout) {
        // Upload rows keep their own length, so the result may have fewer or more than 16 pieces.
        for (std::size_t column = 0; column < record.size(); ++column) row.push_back(textAt(column));
        return row;
    }
    // The upload layout has 16 columns; this also keeps the discount's position inside the row.
    static_assert(sizeof(kItemUploadFromExport) / sizeof(kItemUploadFromExport[0]) == 16);
    for (const std::size_t column : kItemUploadFromExport) row.push_back(textAt(column));
    // The export writes the discount as stored (paise or hundredths of a percent); the upload
    // layout takes it as typed (rupees or percent).
    std::string& discount = row[kItemUploadDiscount];
    // A stored 1050 becomes ten and a half, in rupees or percent. Fewer than 18 characters always
    // fit a long long, so stoll cannot overflow; text that is not a whole number passes unchanged.
    if (itemWorkbookIsWhole(discount) && discount.size() < 18) discount = CommonUtil::paiseToRupees(std::stoll(discount));
    return row;
}

}  // namespace qv
