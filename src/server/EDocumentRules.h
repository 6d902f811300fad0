#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

namespace qv {

// What the government's registries check of every e-document they are sent, and how they number
// them. Refusals are ServerError 400 with the registry's text.
class EDocumentRules {
public:
    // Two digits of state, the ten characters of a PAN, the entity digit, "Z" and the check
    // character of the fourteen before it.
    static bool validGstin(const std::string& gstin);
    // 4, 6 or 8 digits.
    static bool validHsn(const std::string& hsn);
    // Lower-case hex SHA-256 of seller GSTIN + financial year ("2026-27") + document type + number.
    static std::string irn(const std::string& sellerGstin, const std::string& financialYear, const std::string& docType,
                           const std::string& docNumber);
    // The Indian midnight of a "dd/MM/yyyy" document date; refuses a malformed date and one after today.
    static std::int64_t documentDay(const Json& value, std::int64_t now);
    // One day for every 200 km begun, and at least one.
    static int validityDays(std::int64_t distanceKm);
    // `count` random digits, the first not 0, so the number keeps its length wherever it is read as one.
    static std::string number(int count);
    // Refuses unless `value` is a non-empty text; returns it.
    static std::string requiredText(const Json& object, const char* key, const std::string& refusal);
    // The member `key` of `body` when it is an object; refuses with "<key> is required" otherwise.
    static const Json& requiredObject(const Json& body, const char* key);
};

}  // namespace qv
