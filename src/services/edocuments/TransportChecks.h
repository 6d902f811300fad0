#pragma once

#include "domain/TransportInput.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// What the transport dialogs accept before they close with their record.
class TransportChecks {
public:
    static constexpr const char* kInvalidVehicleNumber = "Enter a valid vehicle number";

    // 7 to 15 letters and digits: a registration (two letters of the state first, four digits
    // last) or a temporary number ("TR..."). The registry refuses anything else.
    static bool isVehicleNumber(std::string_view text);
    // The first message that applies to a generation or transport update, or nothing when valid.
    static std::optional<std::string> validateEwbTransport(const TransportInput& input);
    // The whole number a distance field holds; 0 for anything else ("12.5", letters, blank).
    static std::int64_t wholeKilometres(const std::string& text);
    // "Doc Date: 5/3/2025" once a date is picked, else the prompt to pick one.
    static std::string docDateCaption(const std::optional<std::int64_t>& date);
};

}  // namespace qv
