#pragma once

#include "base/Decimal.h"
#include "services/returns/TaxFigures.h"

#include <string>

namespace qv {

// The signed totals of one HSN/SAC code's lines in one unit (`unit` is the label as stored).
struct HsnEntry {
    std::string hsn;
    std::string unit;
    Decimal quantity;
    TaxFigures figures;
};

}  // namespace qv
