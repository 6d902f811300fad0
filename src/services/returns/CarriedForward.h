#pragma once

#include "services/returns/TaxHeads.h"

namespace qv {

// What a month's set-off leaves to the months after it, head by head: the input credit it did
// not use, and the negative liability (tax its notes took below zero) that later tax of the same
// head has not yet absorbed.
struct CarriedForward {
    TaxHeads credit;
    TaxHeads negativeLiability;
    bool operator==(const CarriedForward&) const = default;
};

}  // namespace qv
