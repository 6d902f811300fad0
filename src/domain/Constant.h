#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "domain/UnitUQC.h"

namespace qv {

// Fixed lists offered by the forms and editors. Each is built once, on first use; the maps keep
// their entries in display order.
class Constant {
public:
    // Units an item may be packed in.
    static const std::vector<UnitUQC>& packUnits();
    static const std::vector<UnitUQC>& baseServiceUnits();
    // The unit drop-down of the item form.
    static const std::vector<UnitUQC>& unitList();
    // Cess label -> rate in hundredths of a percent.
    static const std::vector<std::pair<std::string, int>>& cessRates();
    // Interface colour name -> opaque colour as 0xAARRGGBB.
    static const std::vector<std::pair<std::string, std::uint32_t>>& colorMap();
    static const std::vector<std::string>& creditNoteReasons();
    static const std::vector<std::string>& debitNoteReasons();
};

}  // namespace qv
