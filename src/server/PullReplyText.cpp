/*
 * Builds the pull reply by appending to one string instead of assembling a JSON document. The
 * entry point opens the array, has each change appended as an object, then adds the two reply-wide
 * members. Text values go through the JSON library for escaping, while numbers and literals are
 * written directly.
 */
#include "server/PullReplyText.h"

#include "base/Json.h"

namespace qv {

namespace {

// `valueText` must already be JSON, and `name` is written unescaped, so it has to be a plain
// literal. Commas are left to the caller.
void appendMember(std::string& text, const char* name, const std::string& valueText) {
    text += '"';
    text += name;
    text += "\":";
    text += valueText;
}

std::string quoted(const std::string& value) { return Json(value).dump(); }

}  // namespace

std::string PullReplyText::of(const std::vector<RowStore::FeedChange>& changes, bool hasMore,
                              std::int64_t serverTime) {
    std::string text = "{\"changes\":[";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (i > 0) text += ',';
        appendChange(text, changes[i]);
    }
    text += "],";
    appendMember(text, "has_more", hasMore ? "true" : "false");
    text += ',';
    appendMember(text, "server_time", std::to_string(serverTime));
    text += '}';
    return text;
}

void PullReplyText::appendChange(std::string& text, const RowStore::FeedChange& change) {
    text += '{';
    appendMember(text, "table_name", quoted(change.table));
    text += ',';
    appendMember(text, "row_id", quoted(change.rowId));
    text += ',';
    appendMember(text, "operation", change.deleted ? "\"DELETE\"" : "\"UPDATE\"");
    text += ',';
    // Passed without `quoted`: the payload is already JSON text, and quoting it would send a
    // string in place of the object.
    appendMember(text, "payload", change.payloadText);
    text += ',';
    appendMember(text, "row_version", std::to_string(change.syncVersion));
    text += ',';
    appendMember(text, "device_id", change.deviceId ? quoted(*change.deviceId) : "null");
    text += ',';
    appendMember(text, "created_at", std::to_string(change.createdAt));
    text += ',';
    appendMember(text, "updated_at", std::to_string(change.updatedAt));
    text += '}';
}

}  // namespace qv
