/*
 * Checks what a user typed about transport and formats it for the dialogs. The functions are pure:
 * they take text or a TransportInput and give back a verdict, a message, a number or a caption. A
 * distance that cannot be read becomes 0, which validateEwbTransport then refuses.
 */
#include "services/edocuments/TransportChecks.h"

#include "base/LocalTime.h"

#include <algorithm>

namespace qv {

namespace {

bool transportFilled(const std::optional<std::string>& text) { return text && !text->empty(); }

bool transportLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool transportDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool TransportChecks::isVehicleNumber(std::string_view text) {
    // The length test comes first because the lines below read the first two characters and step
    // back four from the end.
    if (text.size() < 7 || text.size() > 15) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return transportLetter(c) || transportDigit(c); })) return false;
    if ((text[0] == 'T' || text[0] == 't') && (text[1] == 'R' || text[1] == 'r')) return true;
    // "KA01AB1234" passes: it starts with two letters and ends in 1234. "KA01AB12C4" fails on its
    // last four. The middle may be any mix of letters and digits.
    return transportLetter(text[0]) && transportLetter(text[1]) &&
           std::all_of(text.end() - 4, text.end(), transportDigit);
}

std::optional<std::string> TransportChecks::validateEwbTransport(const TransportInput& input) {
    if (input.transDistance < 1) return "Distance must be greater than 0";
    if (input.transMode == "1") {
        // A transporter ID alone is enough for road transport, and then no vehicle type is asked
        // for. Once a vehicle number is given, its form and type are both required.
        if (!transportFilled(input.vehicleNo) && !transportFilled(input.transporterId)) {
            return "Either Vehicle No or Transporter ID is required";
        }
        if (transportFilled(input.vehicleNo) && !isVehicleNumber(*input.vehicleNo)) return kInvalidVehicleNumber;
        if (transportFilled(input.vehicleNo) && !transportFilled(input.vehicleType)) return "Vehicle type is required";
        return std::nullopt;
    }
    if (!transportFilled(input.transDocNo) || !input.transDocDate) return "Transport document number and date required";
    return std::nullopt;
}

std::int64_t TransportChecks::wholeKilometres(const std::string& text) {
    // Nine digits at most keep std::stoll from overflowing, so it cannot throw. "120" gives 120; a
    // sign or a blank gives 0.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoll(text);
}

std::string TransportChecks::docDateCaption(const std::optional<std::int64_t>& date) {
    if (!date) return "Select Transport Doc Date *";
    const std::tm tm = LocalTime::fields(*date);
    // std::tm counts months from 0 and years from 1900, so tm_mon 2 and tm_year 125 show as 3 and
    // 2025.
    return "Doc Date: " + std::to_string(tm.tm_mday) + "/" + std::to_string(tm.tm_mon + 1) + "/" +
           std::to_string(tm.tm_year + 1900);
}

}  // namespace qv
