#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// The validity extension of an e-way bill as the user entered it.
struct ExtendedInput {
    std::int64_t remainingDistance = 0;  // kilometres
    std::optional<std::string> consignmentStatus{};
    std::optional<std::string> transitType{};

    bool operator==(const ExtendedInput&) const = default;
};

}  // namespace qv
