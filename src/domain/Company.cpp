/*
 * Converts a company to and from its JSON map and derives the edited successor of a company.
 * fromJson and toJson use the same sixteen keys, so a key added to one belongs in the other too.
 * Editing works on values: update is const and returns a changed copy, which the caller has to
 * keep or write itself.
 */
#include "domain/Company.h"

#include "base/Clock.h"
#include "domain/DocFields.h"
#include "domain/JsonRead.h"

namespace qv {

Company Company::fromJson(const Json& m) {
    Company r;
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.tenantId = JsonRead::requiredText(m, "tenant_id");
    r.companyName = JsonRead::requiredText(m, "company_name");
    r.gstin = JsonRead::optionalText(m, "gstin");
    r.companyAddress = JsonRead::optionalText(m, "company_address");
    r.companyState = JsonRead::optionalText(m, "company_state");
    r.pincode = JsonRead::optionalText(m, "pincode");
    r.companyDesc = JsonRead::optionalText(m, "company_desc");
    r.mobile = JsonRead::optionalText(m, "mobile");
    r.email = JsonRead::optionalText(m, "email");
    r.logoPath = JsonRead::optionalText(m, "logo_path");
    r.signaturePath = JsonRead::optionalText(m, "signature_path");
    r.createdAt = JsonRead::date(m, "created_at");
    r.updatedAt = JsonRead::date(m, "updated_at");
    r.syncVersion = JsonRead::lenientInt(m, "sync_version");
    r.deviceId = JsonRead::requiredText(m, "device_id");
    return r;
}

// Absent optional texts go out as null, so the map has the same keys whatever is set. Both times
// are written as held; only update moves updatedAt.
Json Company::toJson() const {
    Json j = Json::object();
    j["company_id"] = companyId;
    j["tenant_id"] = tenantId;
    j["company_name"] = companyName;
    j["gstin"] = DocFields::orNull(gstin);
    j["company_address"] = DocFields::orNull(companyAddress);
    j["company_state"] = DocFields::orNull(companyState);
    j["pincode"] = DocFields::orNull(pincode);
    j["company_desc"] = DocFields::orNull(companyDesc);
    j["mobile"] = DocFields::orNull(mobile);
    j["email"] = DocFields::orNull(email);
    j["logo_path"] = DocFields::orNull(logoPath);
    j["signature_path"] = DocFields::orNull(signaturePath);
    j["created_at"] = createdAt;
    j["updated_at"] = updatedAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

Company Company::update(const Changes& changes) const {
    // The full copy carries over what an edit leaves alone: the two ids, createdAt and deviceId.
    Company r = *this;
    r.companyName = changes.companyName;
    // Optional texts are assigned as given, so an absent one clears the held value. Callers must
    // pass the unchanged texts along with the edited ones.
    r.gstin = changes.gstin;
    r.companyAddress = changes.companyAddress;
    r.companyState = changes.companyState;
    r.pincode = changes.pincode;
    r.companyDesc = changes.companyDesc;
    r.mobile = changes.mobile;
    r.email = changes.email;
    if (changes.logoPath) r.logoPath = changes.logoPath;
    if (changes.signaturePath) r.signaturePath = changes.signaturePath;
    r.updatedAt = Clock::now();
    // Counted from this object: version 4 gives 5, and a second update of the same original gives
    // 5 again.
    r.syncVersion = syncVersion + 1;
    return r;
}

}  // namespace qv
