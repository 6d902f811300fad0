/*
 * Turns the JSON reply to a push into a `PushResponse`, checking each member before reading it.
 * The first member of the wrong shape throws through `badMember`, so the caller gets a fully
 * checked response or none.
 */
#include "services/sync/PushResponse.h"

#include "base/AppError.h"

#include <string>

namespace qv {

namespace {

[[noreturn]] void badMember(const char* member, const char* kind) {
    throw AppError(std::string("Invalid push reply: ") + member + " must be " + kind);
}

// A reason is shown on a line of the sync screen: what a person reads, not a whole document.
std::string shortened(std::string reason) {
    if (reason.size() <= PushResponse::kMaxReasonBytes) return reason;
    // In UTF-8 the later bytes of a character have the form 10xxxxxx, so the cut steps back until
    // it stands on a first byte. With a three-byte character at bytes 499 to 501, byte 500 is a
    // later byte, the cut moves to 499 and the character is dropped whole. The ellipsis is added
    // on top of the limit.
    std::size_t cut = PushResponse::kMaxReasonBytes;
    // Never inside a character.
    while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
    reason.resize(cut);
    return reason + "…";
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
    // The member must be present even when there is nothing to report: null is accepted and leaves
    // the optional empty, while a missing key is an error.
    if (!reply.contains("max_applied_updated_at")) badMember("max_applied_updated_at", "an integer or null");
    const Json& maxApplied = reply["max_applied_updated_at"];
    if (maxApplied.is_number_integer()) {
        response.maxAppliedUpdatedAt = maxApplied.get<std::int64_t>();
    } else if (!maxApplied.is_null()) {
        badMember("max_applied_updated_at", "an integer or null");
    }
    if (!reply.contains("refused") || reply["refused"].is_null()) return response;
    if (!reply["refused"].is_array()) badMember("refused", "a list");
    // No push carries more rows than this, so no honest reply refuses more.
    if (reply["refused"].size() > kMaxRefused) badMember("refused", "a list no longer than the rows sent");
    // One malformed entry rejects the whole reply, including the entries already copied.
    for (const Json& entry : reply["refused"]) {
        const bool wellFormed = entry.is_object() && entry.contains("table_name") && entry["table_name"].is_string() &&
                                entry.contains("row_id") && entry["row_id"].is_string() && entry.contains("reason") &&
                                entry["reason"].is_string();
        if (!wellFormed) badMember("refused", "a list of tables, rows and reasons");
        response.refused.push_back({entry["table_name"], entry["row_id"], shortened(entry["reason"])});
    }
    return response;
}

}  // namespace qv
