#pragma once

#include "base/Decimal.h"
#include "services/returns/TaxFigures.h"

#include <string>

namespace qv {

// One HSN/SAC code's signed totals; `unit` is the unit label of the first line seen with it.
struct HsnEntry {
    std::string hsn;
    std::string unit;
    Decimal quantity;
    TaxFigures figures;
};

}  // namespace qv
