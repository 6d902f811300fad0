#pragma once

#include "domain/Challan.h"
#include "domain/TransportInput.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// How a challan's goods travel, as its transport section holds it: the mode ("1" road, "2" rail,
// "3" air, "4" ship), the distance as typed, and for road either an own vehicle or a transporter;
// for the other modes a transport document.
struct ChallanTransport {
    static constexpr const char* kOwn = "OWN";
    static constexpr const char* kTransporter = "TRANSPORTER";

    std::string mode = "1";
    std::string distance{};
    std::string kind = kOwn;
    std::string vehicleNo{};
    std::string vehicleType = "R";
    std::string transporterId{};
    std::string transporterName{};
    std::string transDocNo{};
    std::optional<std::int64_t> transDocDate{};

    // A new mode starts again with an own vehicle. A vehicle number typed under road is kept (it
    // shows again on a return to road), but under another mode it is out of sight and unchecked,
    // so it is neither stored nor sent.
    void setMode(const std::string& code);
    bool isRoad() const { return mode == "1"; }
    // Whole kilometres; anything that is no whole number is 0.
    std::int64_t distanceKm() const;
    // The message under the Vehicle No field while it shows (road, own vehicle) and holds what no
    // vehicle is numbered; a blank field is left for the e-way bill to ask for.
    std::optional<std::string> vehicleNoError() const;

    // The stored challan's transport. It does not say which of own vehicle and transporter was
    // chosen: a challan that names a transporter and no vehicle was sent by transporter.
    static ChallanTransport of(const Challan& challan);
    // The columns of the record: the vehicle only for an own vehicle, its number only by road (the
    // one mode that shows it, and so checks it), the transporter only for a transporter, every text
    // trimmed.
    void storeInto(Challan& record) const;
    // What an e-way bill of the challan travels with: every field, whichever of own vehicle and
    // transporter is chosen, since the registry takes both; a blank field is not entered. The
    // vehicle number goes by road only, where the bill's own check of it applies.
    TransportInput toInput() const;

    bool operator==(const ChallanTransport&) const = default;
};

}  // namespace qv
