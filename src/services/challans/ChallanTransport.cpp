/*
 * Carries a challan's transport between the stored record, the fields as a person edits them and
 * the input of an e-way bill. `of` fills the fields from a record, with defaults for absent
 * columns; `storeInto` writes back only the chosen side of own vehicle and transporter, while
 * `toInput` hands over both. The fields keep what was typed: trimming and number parsing happen
 * only when they are checked or passed on.
 */
#include "services/challans/ChallanTransport.h"

#include "domain/TextUtil.h"
#include "services/edocuments/TransportChecks.h"

#include <charconv>

namespace qv {

namespace {

std::string transportTrimmed(const std::string& text) { return std::string(TextUtil::trim(text)); }

// Text of spaces alone counts as not entered: "  " gives none, " AB1 " gives "AB1".
std::optional<std::string> transportEntered(const std::string& text) {
    std::string trimmed = transportTrimmed(text);
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(std::move(trimmed));
}

}  // namespace

void ChallanTransport::setMode(const std::string& code) {
    mode = code;
    kind = kOwn;
}

std::int64_t ChallanTransport::distanceKm() const {
    const std::string text = transportTrimmed(distance);
    std::int64_t km = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), km);
    // Parsing stops at the first character that is no digit, so `end` must reach the end of the
    // text: "12 km" and "12.5" both read 12, stop early and give 0. A number too large for 64 bits
    // gives 0 too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
    return km;
}

std::optional<std::string> ChallanTransport::vehicleNoError() const {
    if (!isRoad() || kind != kOwn) return std::nullopt;
    const std::string number = transportTrimmed(vehicleNo);
    if (number.empty() || TransportChecks::isVehicleNumber(number)) return std::nullopt;
    return std::string(TransportChecks::kInvalidVehicleNumber);
}

ChallanTransport ChallanTransport::of(const Challan& challan) {
    ChallanTransport t;
    t.mode = challan.transportMode.value_or("1");
    t.distance = std::to_string(challan.distanceKm);
    t.vehicleNo = challan.vehicleNo.value_or("");
    t.vehicleType = challan.vehicleType.value_or("R");
    t.transporterId = challan.transporterId.value_or("");
    t.transporterName = challan.transporterName.value_or("");
    t.transDocNo = challan.transDocNo.value_or("");
    t.transDocDate = challan.transDocDate;
    const bool namesTransporter = !t.transporterId.empty() || !t.transporterName.empty();
    // A transporter with no vehicle gives `kTransporter`; a transporter with a vehicle, or
    // neither, gives `kOwn`.
    t.kind = namesTransporter && t.vehicleNo.empty() ? kTransporter : kOwn;
    return t;
}

void ChallanTransport::storeInto(Challan& record) const {
    const bool own = kind == kOwn;
    // A blank field of the chosen side is stored as empty text, not as none; none marks a side or
    // mode that does not apply.
    record.vehicleNo = own && isRoad() ? std::optional<std::string>(transportTrimmed(vehicleNo)) : std::nullopt;
    record.vehicleType = own ? std::optional<std::string>(vehicleType) : std::nullopt;
    record.transporterId = own ? std::nullopt : std::optional<std::string>(transportTrimmed(transporterId));
    record.transporterName = own ? std::nullopt : std::optional<std::string>(transportTrimmed(transporterName));
    record.transportMode = mode;
    record.distanceKm = distanceKm();
    record.transDocNo = transportTrimmed(transDocNo);
    record.transDocDate = transDocDate;
}

TransportInput ChallanTransport::toInput() const {
    TransportInput input;
    input.transMode = mode;
    input.transDistance = distanceKm();
    input.transporterId = transportEntered(transporterId);
    input.transporterName = transportEntered(transporterName);
    input.vehicleNo = isRoad() ? transportEntered(vehicleNo) : std::nullopt;
    input.vehicleType = transportEntered(vehicleType);
    input.transDocNo = transportEntered(transDocNo);
    input.transDocDate = transDocDate;
    return input;
}

}  // namespace qv
