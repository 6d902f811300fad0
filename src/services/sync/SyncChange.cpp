/*
 * Copies a change record member by member in the order of `kMembers`, dropping members not listed
 * there and skipping listed ones the record lacks.
 */
#include "services/sync/SyncChange.h"

#include "base/AppError.h"

namespace qv {

namespace {

constexpr const char* kMembers[] = {"table_name", "row_id",    "operation",  "payload",
                                    "row_version", "device_id", "created_at", "updated_at"};

}  // namespace

Json SyncChange::forWire(const Json& change) {
    if (!change.is_object()) throw AppError("A change must be an object");
    Json out = Json::object();
    for (const char* member : kMembers) {
        if (!change.contains(member)) continue;
        const Json& value = change[member];
        // Text such as {"a":1} goes out as an object and not as a quoted string; text that is not
        // valid JSON makes the parse throw.
        if (std::string_view(member) == "payload" && value.is_string()) {
            out[member] = Json::parse(value.get<std::string>());
        } else {
            out[member] = value;
        }
    }
    return out;
}

}  // namespace qv
