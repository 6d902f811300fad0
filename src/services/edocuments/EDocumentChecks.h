#pragma once

#include "base/Json.h"
#include "domain/Company.h"
#include "domain/LineItem.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The checks the e-invoice and the e-way bill make alike before anything is sent, so a document
// the registry would refuse is refused here, in words, without a round trip.
class EDocumentChecks {
public:
    // The seller's and the buyer's GSTIN each end in their check character (both present).
    static void refuseWrongCheckCharacters(const Company& company, const Json& doc);
    // Each line, in order, has an HSN or SAC code of 4, 6 or 8 digits, a quantity and a taxable
    // value above 0; `noItems` when there is no line.
    static void validateLines(const std::vector<LineItem>& lines, const std::string& noItems);
    // Six digits, as every PIN code is.
    static bool isPincode(const std::optional<std::string>& text);
};

}  // namespace qv
