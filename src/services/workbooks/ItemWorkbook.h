#pragma once

#include "domain/Item.h"
#include "services/workbooks/XlsxCell.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// The item workbook: the export's sheet "Items" and the two row layouts the import takes.
// The export writes the listed columns A to M and, after them, the item's pack unit, pack size,
// GST rate and minimum stock, so that an exported workbook imports back to the same items.
// The import takes the upload layout (16 columns: name, type, base unit, pack unit, pack size,
// category, HSN, code, location, sale price, purchase price, discount type, discount, GST %,
// opening stock, minimum stock) and also a workbook this export wrote, known by its heading row.
class ItemWorkbook {
public:
    static const std::vector<std::string>& exportHeadings();
    static std::vector<XlsxCell> exportRow(const Item& item);
    static void write(const std::filesystem::path& path, const std::vector<Item>& items);

    // Whether a sheet's first row is the heading row of this export.
    static bool isExportHeading(const std::vector<Json>& firstRow);
    // One record in the upload layout, as text, from a row of either layout.
    static std::vector<std::string> uploadRow(const std::vector<Json>& record, bool exportLayout);
};

}  // namespace qv
