#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// The transport part of an e-way bill as the user entered it; each member feeds the e-way bill
// key of the same name.
struct TransportInput {
    std::string transMode = "1";
    std::int64_t transDistance = 0;  // kilometres
    std::optional<std::string> transporterId{};
    std::optional<std::string> transporterName{};
    std::optional<std::string> vehicleNo{};
    std::optional<std::string> vehicleType{};
    std::optional<std::string> transDocNo{};
    std::optional<std::int64_t> transDocDate{};

    bool operator==(const TransportInput&) const = default;
};

}  // namespace qv
