/*
 * Tells pack units from the rest by a linear search through Constant's list of them.
 */
#include "domain/UnitConverter.h"

#include <algorithm>

#include "domain/Constant.h"

namespace qv {

bool UnitConverter::isPackUnit(UnitUQC unit) {
    const std::vector<UnitUQC>& packs = Constant::packUnits();
    return std::find(packs.begin(), packs.end(), unit) != packs.end();
}

}  // namespace qv
