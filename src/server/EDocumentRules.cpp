/*
 * Stateless checks and derivations for e-documents: the valid functions answer true or false, the
 * required ones and documentDay throw, and the rest compute identifiers or periods. Nothing is
 * stored here, so the callers decide the order in which a document is checked.
 */
#include "server/EDocumentRules.h"

#include "domain/GstinCheck.h"
#include "server/IndianCalendar.h"
#include "server/JsonBody.h"
#include "server/ServerCrypto.h"
#include "server/ServerError.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace qv {

bool EDocumentRules::validGstin(const std::string& gstin) {
    static const std::regex pattern("^[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]$");
    // The pattern runs first, so the check character is worked out only for text of the right
    // shape.
    return std::regex_match(gstin, pattern) && GstinCheck::holds(gstin);
}

bool EDocumentRules::validHsn(const std::string& hsn) {
    const bool digits = std::all_of(hsn.begin(), hsn.end(), [](unsigned char c) { return std::isdigit(c); });
    // all_of is true for empty text; the length test is what refuses it.
    return digits && (hsn.size() == 4 || hsn.size() == 6 || hsn.size() == 8);
}

std::string EDocumentRules::irn(const std::string& sellerGstin, const std::string& financialYear,
                                const std::string& docType, const std::string& docNumber) {
    // The parts are joined without a separator and in this order. The same four values give the
    // same hash, which is how a repeated document is recognised.
    return ServerCrypto::sha256Hex(sellerGstin + financialYear + docType + docNumber);
}

std::int64_t EDocumentRules::documentDay(const Json& value, std::int64_t now) {
    const auto day = IndianCalendar::parseDayMonthYear(value.is_string() ? value.get<std::string>() : std::string());
    if (!day) throw ServerError(400, "Document date must be a date in the form dd/MM/yyyy");
    // Both sides are midnights, so a document dated today passes.
    if (*day > IndianCalendar::dayStart(now)) throw ServerError(400, "Document date cannot be a future date");
    return *day;
}

int EDocumentRules::validityDays(std::int64_t distanceKm) {
    // 200 km gives 399 / 200 = 1 day and 201 km gives 400 / 200 = 2; 0 km gives 0, which is raised
    // to 1.
    return static_cast<int>(std::max<std::int64_t>(1, (distanceKm + 199) / 200));
}

// The count must be at least 1, because front() needs a digit to look at.
std::string EDocumentRules::number(int count) {
    std::string digits = ServerCrypto::randomDigits(count);
    while (digits.front() == '0') digits.front() = ServerCrypto::randomDigits(1).front();
    return digits;
}

std::string EDocumentRules::requiredText(const Json& object, const char* key, const std::string& refusal) {
    const std::string text = JsonBody::trimmed(object, key);
    if (text.empty()) throw ServerError(400, refusal);
    return text;
}

// The result refers into body, so body must outlive it.
const Json& EDocumentRules::requiredObject(const Json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_object()) throw ServerError(400, std::string(key) + " is required");
    return *found;
}

}  // namespace qv
