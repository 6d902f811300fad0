#pragma once

#include <optional>
#include <string_view>

#include "domain/UnitUQC.h"

namespace qv {

// Strict unit lookup for stored unit labels, where a near miss must not be taken for a unit.
class UnitUQCHelper {
public:
    // The first unit whose label equals `label` exactly (untrimmed, case-sensitive); nothing
    // otherwise.
    static std::optional<UnitUQC> tryFromLabel(std::string_view label);
};

}  // namespace qv
