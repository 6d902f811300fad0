/*
 * Builds the JSON bodies that the server tests send to the sync endpoints. partyChange makes one
 * change, pushBody wraps an array of them, and pullBody turns a cursor into a request.
 */
#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

namespace qv::test {

// A party change as the client's push builds it.
inline Json partyChange(const std::string& companyId, const std::string& partyId, std::int64_t version,
                        std::int64_t updatedAt, const std::string& name, bool deleted = false) {
    // Id, version, times and device appear both here and in the change around it. A test that
    // needs the two to disagree edits one after the call.
    const Json payload = {{"party_id", partyId},    {"company_id", companyId},  {"party_name", name},
                          {"party_type", "Customer"}, {"party_mobile", "98" + partyId},
                          {"created_at", 1000},     {"updated_at", updatedAt},  {"sync_version", version},
                          {"is_deleted", deleted ? 1 : 0}, {"device_id", "DESKTOP-A"}};
    return Json{{"table_name", "party"},   {"row_id", partyId},       {"operation", deleted ? "DELETE" : "UPDATE"},
                {"payload", payload},       {"row_version", version},  {"device_id", "DESKTOP-A"},
                {"created_at", 1000},       {"updated_at", updatedAt}};
}

inline Json pushBody(const std::string& companyId, const Json& changes) {
    return Json{{"company_id", companyId}, {"device_id", "DESKTOP-A"}, {"changes", changes}};
}

inline Json pullBody(const std::string& companyId, std::int64_t since, const Json& lastRowId,
                     const Json& lastTableName = nullptr) {
    Json body{{"last_pulled_at", since}, {"last_row_id", lastRowId}, {"company_id", companyId}};
    // Null leaves the key out altogether, whereas an empty string is sent, and the feed tests use
    // both forms.
    if (!lastTableName.is_null()) body["last_table_name"] = lastTableName;
    return body;
}

}  // namespace qv::test
