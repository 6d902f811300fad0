/*
 * Converts a configuration entry to and from its JSON map and derives entries holding another
 * value. Both derivations leave the original untouched: copy swaps the value alone, and update
 * builds on copy, then sets the time and version.
 */
#include "domain/ConfigModel.h"

#include "base/Clock.h"
#include "domain/DocFields.h"
#include "domain/JsonRead.h"

namespace qv {

ConfigModel ConfigModel::fromJson(const Json& m) {
    ConfigModel r;
    r.configId = JsonRead::requiredText(m, "config_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.category = JsonRead::requiredText(m, "category");
    r.key = JsonRead::requiredText(m, "config_key");
    r.label = JsonRead::requiredText(m, "label");
    r.valueType = JsonRead::requiredText(m, "value_type");
    r.value = JsonRead::optionalText(m, "value");
    r.options = JsonRead::optionalText(m, "options");
    // The order and version are read with strictInt and both times with requiredDate, where
    // Company reads its own leniently.
    r.sortOrder = JsonRead::strictInt(m, "sort_order");
    r.createdAt = JsonRead::requiredDate(m, "created_at");
    r.updatedAt = JsonRead::requiredDate(m, "updated_at");
    r.syncVersion = JsonRead::strictInt(m, "sync_version");
    r.deviceId = JsonRead::requiredText(m, "device_id");
    return r;
}

Json ConfigModel::toJson() const {
    Json j = Json::object();
    j["config_id"] = configId;
    j["company_id"] = companyId;
    j["category"] = category;
    // The member is called key but its map name is config_key, here and in fromJson.
    j["config_key"] = key;
    j["label"] = label;
    j["value_type"] = valueType;
    j["value"] = DocFields::orNull(value);
    j["options"] = DocFields::orNull(options);
    j["sort_order"] = sortOrder;
    j["created_at"] = createdAt;
    j["updated_at"] = updatedAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

ConfigModel ConfigModel::update(std::optional<std::string> newValue) const {
    ConfigModel r = copy(std::move(newValue));
    r.updatedAt = Clock::now();
    r.syncVersion = syncVersion + 1;
    return r;
}

// An absent newValue clears the value. Time and version stay, so a copy given the held value still
// compares equal to the original, while an update never does because its version differs.
ConfigModel ConfigModel::copy(std::optional<std::string> newValue) const {
    ConfigModel r = *this;
    r.value = std::move(newValue);
    return r;
}

}  // namespace qv
