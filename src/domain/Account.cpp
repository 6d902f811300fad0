/*
 * Carries an account between its JSON row and the struct, and prepares new ones. fromJson and
 * toJson use the same column names, so a column added or renamed in one has to change in the
 * other, or an account written out would not read back the same.
 */
#include "domain/Account.h"

#include "domain/DocFields.h"
#include "domain/JsonRead.h"
#include "domain/NewRow.h"

namespace qv {

Account Account::fromJson(const Json& m) {
    Account r;
    r.accountId = JsonRead::requiredText(m, "account_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.accountName = JsonRead::requiredText(m, "account_name");
    r.accountCode = JsonRead::requiredText(m, "account_code");
    r.accountType = JsonRead::requiredText(m, "account_type");
    r.description = JsonRead::optionalText(m, "description");
    // The values passed for the three flags equal the struct's own initial ones; keep the two in
    // step.
    r.isActive = JsonRead::strictInt(m, "is_active", 1);
    r.isSystem = JsonRead::strictInt(m, "is_system", 0);
    r.isDeleted = JsonRead::strictInt(m, "is_deleted", 0);
    r.createdAt = JsonRead::date(m, "created_at");
    r.updatedAt = JsonRead::date(m, "updated_at");
    r.syncVersion = JsonRead::strictInt(m, "sync_version");
    r.deviceId = JsonRead::textOrEmpty(m, "device_id");
    return r;
}

Json Account::toJson() const {
    Json j = Json::object();
    j["account_id"] = accountId;
    j["company_id"] = companyId;
    j["account_name"] = accountName;
    j["account_code"] = accountCode;
    j["account_type"] = accountType;
    // The description is the one field that may be absent, so it alone goes through a null
    // conversion.
    j["description"] = DocFields::orNull(description);
    j["is_active"] = isActive;
    j["is_system"] = isSystem;
    j["is_deleted"] = isDeleted;
    j["created_at"] = createdAt;
    j["updated_at"] = updatedAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

Account Account::create(Account fields) {
    // The member pointer tells the shared stamping code which field is this type's id.
    Account r = NewRow::stamped(std::move(fields), &Account::accountId);
    // Set after stamping, so flags the caller left in the fields do not survive: an account passed
    // in with isSystem 1 still comes out as 0.
    r.isActive = 1;
    r.isSystem = 0;
    r.isDeleted = 0;
    return r;
}

}  // namespace qv
