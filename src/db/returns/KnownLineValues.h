#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The GST rates (hundredths of a percent) and the unit labels the tax tables know: a line naming
// anything else is one the returns must show to the owner.
struct KnownLineValues {
    std::vector<std::int64_t> rates;
    std::vector<std::string> units;
};

}  // namespace qv
