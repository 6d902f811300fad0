#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Header of a credit note (against a sale) or a debit note (against a purchase). Unlike an
// invoice it holds its update time and writes both times as held.
struct CreditDebitNote {
    std::string docId{};
    std::string companyId{};
    std::string fyId{};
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
    std::string docType{};      // "CREDIT_NOTE" or "DEBIT_NOTE"
    std::string baseDocType{};  // "SALE" or "PURCHASE"
    std::int64_t docDate = 0;
    std::int64_t dueDate = 0;
    std::int64_t subtotalPaise = 0;
    std::int64_t discountPaise = 0;
    std::int64_t cgstPaise = 0;
    std::int64_t sgstPaise = 0;
    std::int64_t igstPaise = 0;
    std::int64_t cessPaise = 0;
    std::int64_t taxableAmountPaise = 0;
    std::int64_t roundOffPaise = 0;
    std::int64_t paymentPaise = 0;
    std::int64_t grandTotalPaise = 0;
    std::int64_t payableAmountPaise = 0;
    std::string returnReason{};
    std::optional<std::string> referenceNo{};  // number of the corrected invoice
    std::optional<std::string> notes{};
    std::string status{};  // "DRAFT" or "POSTED"
    std::optional<std::string> paymentMode{};
    std::optional<std::string> placeOfSupply{};
    std::int64_t isReturn = 0;  // 1: goods come back; 0: a change of value only
    std::int64_t isDeleted = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static CreditDebitNote fromJson(const Json& m);
    Json toJson() const;
    // A new note from the given fields; it starts undeleted at sync version 1.
    static CreditDebitNote create(CreditDebitNote fields);

    bool operator==(const CreditDebitNote&) const = default;
};

}  // namespace qv
