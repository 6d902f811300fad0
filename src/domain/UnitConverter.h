#pragma once

#include "domain/UnitUQC.h"

namespace qv {

class UnitConverter {
public:
    // True for the units an item may be packed in (box, carton, bucket ...).
    static bool isPackUnit(UnitUQC unit);
};

}  // namespace qv
