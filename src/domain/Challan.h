#pragma once

#include "base/Json.h"
#include "domain/DocumentAmounts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Header of a delivery challan: one party (the consignee) and the transport details the e-way
// bill needs. The consignee has columns of its own (no party id, a required state), so it is not
// the bill-to and ship-to copy the other documents share.
struct Challan : DocumentAmounts {
    std::string docId{};
    std::string companyId{};
    // The financial year holding docDate, within which the number is unique; empty on a challan
    // stored by a program that kept no year on it.
    std::optional<std::string> fyId{};
    std::string supplyType{};  // "OUTWARD" or "INWARD"
    std::string docNumber{};
    std::int64_t docDate = 0;
    std::string partyName{};
    std::optional<std::string> shipPartyAddress{};
    std::optional<std::string> partyGstin{};
    std::string partyMobile{};
    std::optional<std::string> shipPartyPincode{};
    std::string partyState{};
    std::optional<std::string> placeOfSupply{};
    std::int64_t payableAmountPaise = 0;
    std::optional<std::string> vehicleNo{};
    std::optional<std::string> vehicleType{};
    std::optional<std::string> transporterName{};
    std::optional<std::string> transporterId{};
    std::optional<std::string> transportMode{};  // "1" road, "2" rail, "3" air, "4" ship
    std::optional<std::string> transDocNo{};
    // Absent only on a challan built without one: a stored NULL reads back as the epoch.
    std::optional<std::int64_t> transDocDate{};
    std::int64_t distanceKm = 0;
    std::string purpose{};  // "JOB_WORK", "TRANSFER", "RETURN" or "APPROVAL"
    std::string status{};
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static Challan fromJson(const Json& m);
    Json toJson() const;
    // A new challan from the given fields; it starts "POSTED", undeleted, at sync version 1.
    static Challan create(Challan fields);

    bool operator==(const Challan&) const = default;
};

}  // namespace qv
