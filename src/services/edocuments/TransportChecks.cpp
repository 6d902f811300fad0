#include "services/edocuments/TransportChecks.h"

#include "base/LocalTime.h"


namespace qv {

namespace {

bool transportFilled(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

std::optional<std::string> TransportChecks::validateEwbTransport(const TransportInput& input) {
    if (input.transDistance < 1) return "Distance must be greater than 0";
    if (input.transMode == "1") {
        if (!transportFilled(input.vehicleNo) && !transportFilled(input.transporterId)) {
            return "Either Vehicle No or Transporter ID is required";
        }
        if (transportFilled(input.vehicleNo) && !transportFilled(input.vehicleType)) return "Vehicle type is required";
        return std::nullopt;
    }
    if (!transportFilled(input.transDocNo) || !input.transDocDate) return "Transport document number and date required";
    return std::nullopt;
}

std::int64_t TransportChecks::wholeKilometres(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoll(text);
}

std::string TransportChecks::docDateCaption(const std::optional<std::int64_t>& date) {
    if (!date) return "Select Transport Doc Date *";
    const std::tm tm = LocalTime::fields(*date);
    return "Doc Date: " + std::to_string(tm.tm_mday) + "/" + std::to_string(tm.tm_mon + 1) + "/" +
           std::to_string(tm.tm_year + 1900);
}

}  // namespace qv
