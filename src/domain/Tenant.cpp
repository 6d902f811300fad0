/*
 * Reads and writes the tenant row under the same six keys in both directions, carrying the version
 * and times across without stamping or raising them.
 */
#include "domain/Tenant.h"

#include "domain/JsonRead.h"

namespace qv {

Tenant Tenant::fromJson(const Json& m) {
    Tenant r;
    r.tenantId = JsonRead::requiredText(m, "tenant_id");
    r.tenantName = JsonRead::requiredText(m, "tenant_name");
    r.createdAt = JsonRead::date(m, "created_at");
    r.updatedAt = JsonRead::date(m, "updated_at");
    r.syncVersion = JsonRead::strictInt(m, "sync_version");
    r.deviceId = JsonRead::requiredText(m, "device_id");
    return r;
}

// Every member is required, so each is written directly, with no null case.
Json Tenant::toJson() const {
    Json j = Json::object();
    j["tenant_id"] = tenantId;
    j["tenant_name"] = tenantName;
    j["created_at"] = createdAt;
    j["updated_at"] = updatedAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

}  // namespace qv
