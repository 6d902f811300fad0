/*
 * Checks the login reply entry by entry and copies what is needed into a LoginResponse. The first
 * entry that does not fit throws, so a caller never gets a half-filled response.
 */
#include "services/settings/LoginResponse.h"

#include "base/AppError.h"

namespace qv {

namespace {

[[noreturn]] void invalid(const std::string& key, const char* expected) {
    throw AppError("Invalid login reply: '" + key + "' must be " + expected);
}

// isKind is one of Json's own type tests, such as is_string. The result refers into reply and is
// valid only as long as that is.
const Json& member(const Json& reply, const std::string& key, bool (Json::*isKind)() const noexcept,
                   const char* expected) {
    const auto found = reply.find(key);
    if (found == reply.end() || !((*found).*isKind)()) invalid(key, expected);
    return *found;
}

}  // namespace

LoginResponse LoginResponse::fromJson(const Json& reply) {
    if (!reply.is_object()) throw AppError("Invalid login reply: not a map");
    LoginResponse response;
    response.accessToken = member(reply, "accessToken", &Json::is_string, "text").get<std::string>();
    response.user = member(reply, "user", &Json::is_object, "a map");
    if (const auto companies = reply.find("companies"); companies != reply.end() && !companies->is_null()) {
        if (!companies->is_array()) invalid("companies", "a list of maps");
        for (const Json& company : *companies) {
            // One entry that is not a map rejects the whole reply; it is not skipped.
            if (!company.is_object()) invalid("companies", "a list of maps");
            response.companies.push_back(company);
        }
    }
    // Called only for its check. A number with a fraction part, such as 1.5, is refused.
    member(reply, "server_time", &Json::is_number_integer, "an integer");
    return response;
}

}  // namespace qv
