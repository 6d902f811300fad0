#pragma once

#include "domain/Party.h"
#include "services/workbooks/XlsxCell.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// The party workbook, sheet "Parties": one layout for export and import (name, type, mobile,
// e-mail, GSTIN, PAN, billing address, pincode and state, shipping address, pincode and state,
// opening balance, credit limit).
class PartyWorkbook {
public:
    static const std::vector<std::string>& headings();
    static std::vector<XlsxCell> exportRow(const Party& party);
    static void write(const std::filesystem::path& path, const std::vector<Party>& parties);
};

}  // namespace qv
