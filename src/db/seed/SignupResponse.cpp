/*
 * Checks the shape of a sign-up reply and copies its parts into a `SignupResponse`. The first part
 * that fails ends the reading with an exception, so no half-filled response is returned.
 */
#include "db/seed/SignupResponse.h"

#include "base/AppError.h"

#include <string>

namespace qv {

namespace {

Json requiredMap(const Json& reply, const std::string& key) {
    auto found = reply.find(key);
    if (found == reply.end() || !found->is_object()) {
        throw AppError("Invalid sign-up response: " + key + " is missing");
    }
    return *found;
}

// Absent and null both give an empty list. Any other value must be an array of maps, and one
// element of another kind rejects the whole list.
std::vector<Json> listOrEmpty(const Json& reply, const std::string& key) {
    auto found = reply.find(key);
    if (found == reply.end() || found->is_null()) {
        return {};
    }
    if (!found->is_array()) {
        throw AppError("Invalid sign-up response: " + key + " is not a list");
    }
    for (const Json& element : *found) {
        if (!element.is_object()) throw AppError("Invalid sign-up response: " + key + " holds a non-map");
    }
    return found->get<std::vector<Json>>();
}

}  // namespace

SignupResponse SignupResponse::fromJson(const Json& reply) {
    // Checked first, so that the error describes the reply itself and not a missing `tenant`.
    if (!reply.is_object()) {
        throw AppError("Invalid sign-up response: not a map");
    }
    SignupResponse r;
    r.tenant = requiredMap(reply, "tenant");
    r.user = requiredMap(reply, "user");
    r.cashParty = requiredMap(reply, "cashParty");
    r.companies = listOrEmpty(reply, "companies");
    r.accounts = listOrEmpty(reply, "accounts");
    r.configs = listOrEmpty(reply, "configs");
    r.categories = listOrEmpty(reply, "categories");
    r.finanacialYears = listOrEmpty(reply, "finanacialYears");
    return r;
}

}  // namespace qv
