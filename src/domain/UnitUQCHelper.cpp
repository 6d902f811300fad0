/*
 * Finds a unit by its exact label, walking UnitUQC's list in order.
 */
#include "domain/UnitUQCHelper.h"

namespace qv {

std::optional<UnitUQC> UnitUQCHelper::tryFromLabel(std::string_view label) {
    for (UnitUQC unit : UnitUQC::values())
        if (unit.label() == label) return unit;
    return std::nullopt;
}

}  // namespace qv
