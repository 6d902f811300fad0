#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Header of a quotation or a proforma invoice. Holds no update time: toJson stamps it.
struct QuoProforma {
    std::string quoProformaId{};
    std::string companyId{};
    std::optional<std::string> partyId{};
    std::string partyName{};
    std::optional<std::string> partyAddress{};
    std::optional<std::string> partyPincode{};
    std::optional<std::string> partyGstin{};
    std::string partyMobile{};
    std::optional<std::string> partyState{};
    std::optional<std::string> shipPartyId{};
    std::string shipPartyName{};
    std::optional<std::string> shipPartyAddress{};
    std::optional<std::string> shipPartyPincode{};
    std::optional<std::string> shipPartyState{};
    std::optional<std::string> shipPartyGstin{};
    std::string shipPartyMobile{};
    std::optional<std::string> docNumber{};
    std::string docType{};  // "QUOTATION" or "PROFORMA_INVOICE"
    std::int64_t docDate = 0;
    std::int64_t validTillDate = 0;
    std::int64_t subtotalPaise = 0;
    std::int64_t discountPaise = 0;
    std::int64_t cgstPaise = 0;
    std::int64_t sgstPaise = 0;
    std::int64_t igstPaise = 0;
    std::int64_t cessPaise = 0;
    std::int64_t taxableAmountPaise = 0;
    std::int64_t roundOffPaise = 0;
    std::int64_t grandTotalPaise = 0;
    std::int64_t payableAmountPaise = 0;
    std::optional<std::string> referenceNo{};  // the order a proforma was made from
    std::optional<std::string> notes{};
    std::string status{};
    std::optional<std::string> placeOfSupply{};
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static QuoProforma fromJson(const Json& m);
    // The row map; created_at is stamped now when never set and updated_at is always now.
    Json toJson() const;
    // A new draft from the given fields; it starts undeleted at sync version 1.
    static QuoProforma create(QuoProforma fields);

    bool operator==(const QuoProforma&) const = default;
};

}  // namespace qv
