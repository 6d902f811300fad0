#pragma once

#include <string>
#include <vector>

namespace qv {

struct Company;

// Stores one piece of an item workbook: checks every row against the company's items and the
// rest of the piece, creates the categories the rows name, and books opening stock under
// "OB" voucher numbers reserved in one server request. All or nothing per piece.
class ItemBatchImport {
public:
    // Columns by position: name, type, base unit, pack unit, pack size, category, HSN, code,
    // location, sale price, purchase price, discount type, discount, GST %, opening stock,
    // minimum stock. Fails with the message of the first bad row and stores nothing.
    static void run(const std::vector<std::vector<std::string>>& rows, const Company& company,
                    const std::string& deviceId, const std::string& fyId);
};

}  // namespace qv
