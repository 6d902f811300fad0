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
    return response;
}

}  // namespace qv
