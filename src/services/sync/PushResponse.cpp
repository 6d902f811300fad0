#include "services/sync/PushResponse.h"

#include "base/AppError.h"

#include <string>

namespace qv {

namespace {

[[noreturn]] void badMember(const char* member, const char* kind) {
    throw AppError(std::string("Invalid push reply: ") + member + " must be " + kind);
}

}  // namespace

PushResponse PushResponse::fromJson(const Json& reply) {
    if (!reply.is_object()) throw AppError("Invalid push reply: not an object");
    PushResponse response;
    if (!reply.contains("success") || !reply["success"].is_boolean()) badMember("success", "a boolean");
    response.success = reply["success"].get<bool>();
    if (!reply.contains("server_time") || !reply["server_time"].is_number_integer()) {
        badMember("server_time", "an integer");
    }
    response.serverTime = reply["server_time"].get<std::int64_t>();
    if (!reply.contains("max_applied_updated_at")) badMember("max_applied_updated_at", "an integer or null");
    const Json& maxApplied = reply["max_applied_updated_at"];
    if (maxApplied.is_number_integer()) {
        response.maxAppliedUpdatedAt = maxApplied.get<std::int64_t>();
    } else if (!maxApplied.is_null()) {
        badMember("max_applied_updated_at", "an integer or null");
    }
    if (!reply.contains("refused") || reply["refused"].is_null()) return response;
    if (!reply["refused"].is_array()) badMember("refused", "a list");
    for (const Json& entry : reply["refused"]) {
        const bool wellFormed = entry.is_object() && entry.contains("table_name") && entry["table_name"].is_string() &&
                                entry.contains("row_id") && entry["row_id"].is_string() && entry.contains("reason") &&
                                entry["reason"].is_string();
        if (!wellFormed) badMember("refused", "a list of tables, rows and reasons");
        response.refused.push_back({entry["table_name"], entry["row_id"], entry["reason"]});
    }
    return response;
}

}  // namespace qv
