// Writes the sample workbooks that the import dialog offers (assets/sample/item_sample.xlsx and
// party_sample.xlsx) into the folder given as the only argument. Run it after changing a layout:
//   quorvane-samples assets/sample
#include "services/workbooks/PartyWorkbook.h"
#include "services/workbooks/XlsxWriter.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using qv::XlsxCell;

// The choice between these two helpers sets the kind of cell: t("95.00") passes the characters on
// as text, while n(25) passes a double.
XlsxCell t(const char* text) { return XlsxCell::text(text); }
XlsxCell n(double number) { return XlsxCell::number(number); }

// Rows are not checked against the headings. Cells are matched to columns by position alone, so
// every row must follow the heading order and put XlsxCell::empty() where a value is left out in
// the middle; dropping it would shift the later cells one column left.
void writeSheet(const std::filesystem::path& path, const std::string& sheet, const std::vector<std::string>& headings,
                const std::vector<std::vector<XlsxCell>>& rows) {
    qv::XlsxWriter writer(path, sheet);
    std::vector<XlsxCell> heading;
    for (const auto& text : headings) heading.push_back(XlsxCell::text(text));
    writer.writeRow(0, heading);
    // Row 0 holds the headings, so rows[0] goes to sheet row 1, rows[1] to row 2 and so on.
    for (std::size_t i = 0; i < rows.size(); ++i) writer.writeRow(static_cast<int>(i + 1), rows[i]);
    // Comes after the last row; if a writeRow throws, this call is skipped and the exception
    // reaches main.
    writer.finish();
}

// The upload layout of items: one row per item, prices in rupees, GST in whole percent.
void writeItems(const std::filesystem::path& folder) {
    // Each row has 16 cells to match the 16 headings. Prices and discounts are text cells, while
    // pack size, GST rate and stock are numbers. The rows differ on purpose in shape: discounts
    // appear both as PERCENT and as AMOUNT, the notebook has no item code, and the service row
    // leaves pack unit, location, discount and both stock columns empty. A new column needs a
    // heading and a cell at the same position in all four rows.
    writeSheet(folder / "item_sample.xlsx", "Items",
               {"Item Name", "Item Type", "Base Unit", "Pack Unit", "Pack Size", "Category", "HSN/SAC Code",
                "Item Code", "Item Location", "Sale Price", "Purchase Price", "Discount Type", "Discount",
                "GST Rate (%)", "Opening Stock", "Minimum Stock"},
               {{t("Basmati Rice"), t("Product"), t("Kilogram"), t("Bag"), n(25), t("Grocery"), t("1006"),
                 t("RICE-25"), t("Rack A1"), t("95.00"), t("78.50"), t("PERCENT"), t("2"), n(5), n(250), n(50)},
                {t("Sunflower Oil 1L"), t("Product"), t("Bottle"), t("Carton"), n(12), t("Grocery"), t("1512"),
                 t("OIL-1L"), t("Rack B2"), t("165.50"), t("140"), t("AMOUNT"), t("5"), n(5), n(48), n(12)},
                {t("Notebook A4"), t("Product"), t("Piece"), t("Box"), n(24), t("Stationery"), t("4820"),
                 XlsxCell::empty(), t("Shelf 3"), t("60"), t("42.75"), t("PERCENT"), t("0"), n(12), n(100), n(10)},
                {t("Laptop Repair"), t("Service"), t("Hour"), XlsxCell::empty(), n(1), t("Services"), t("998713"),
                 t("SRV-REPAIR"), XlsxCell::empty(), t("500"), t("300"), t("PERCENT"), XlsxCell::empty(), n(18),
                 XlsxCell::empty(), XlsxCell::empty()}});
}

// The party layout, which the export writes too; balances and limits in rupees.
void writeParties(const std::filesystem::path& folder) {
    // The headings come from PartyWorkbook but the cells are written out here, so a change to that
    // list must be repeated in these rows. Each row has 14 cells. Cells 10 to 12 hold a second
    // address with its postal code and state, which only the third row fills; the last two are the
    // balance and the limit, as text.
    writeSheet(folder / "party_sample.xlsx", "Parties", qv::PartyWorkbook::headings(),
               {{t("Sharma General Store"), t("Customer"), t("9876501234"), t("sharma.store@example.in"),
                 t("27AAPFU0939F1ZV"), t("AAPFU0939F"), t("14 Station Road, Dadar"), t("400014"), t("Maharashtra"),
                 XlsxCell::empty(), XlsxCell::empty(), XlsxCell::empty(), t("5000"), t("50000")},
                {t("Kaveri Distributors"), t("Supplier"), t("9845012345"), t("accounts@kaveri.example.in"),
                 XlsxCell::empty(), XlsxCell::empty(), t("22 Market Road, Chickpet"), t("560053"), t("Karnataka"),
                 XlsxCell::empty(), XlsxCell::empty(), XlsxCell::empty(), t("12500.50"), t("0")},
                {t("Ravi Kumar"), t("Customer"), t("9123400001"), XlsxCell::empty(), XlsxCell::empty(),
                 XlsxCell::empty(), t("Flat 3B, Lake View Apartments"), t("560034"), t("Karnataka"),
                 t("Warehouse 7, Peenya Industrial Area"), t("560058"), t("Karnataka"), t("0"), t("0")}});
}

}  // namespace

// Takes exactly one argument, the target folder, and returns 2 when the count is wrong or 1 when
// writing throws.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quorvane-samples <folder>\n";
        return 2;
    }
    // The workbooks are written one after the other, so a failure in the second leaves the item
    // workbook already written.
    try {
        writeItems(argv[1]);
        writeParties(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
