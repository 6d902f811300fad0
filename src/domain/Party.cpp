/*
 * Converts a party between its struct and its row map, and makes the new, attached and edited
 * versions of it. create gets its identity, times and first version from NewRow; copy and update
 * work on a copy of the party and return it, so the original stays as it was and the caller must
 * store the result. The keys in fromJson and toJson must match pair by pair, since nothing else
 * ties them together.
 */
#include "domain/Party.h"

#include "base/Clock.h"
#include "domain/DocFields.h"
#include "domain/JsonRead.h"
#include "domain/NewRow.h"

namespace qv {

Party Party::fromJson(const Json& m) {
    Party r;
    r.partyId = JsonRead::requiredText(m, "party_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.partyName = JsonRead::requiredText(m, "party_name");
    r.partyType = JsonRead::requiredText(m, "party_type");
    // The mobile number is read as required, while the other contact details may be absent.
    r.mobile = JsonRead::requiredText(m, "party_mobile");
    r.email = JsonRead::optionalText(m, "party_email");
    r.gstin = JsonRead::optionalText(m, "party_gstin");
    r.pan = JsonRead::optionalText(m, "party_pan");
    r.billingAdd = JsonRead::optionalText(m, "billing_address");
    r.billingPincode = JsonRead::optionalText(m, "billing_pincode");
    r.billingState = JsonRead::optionalText(m, "billing_state");
    r.shippingAdd = JsonRead::optionalText(m, "shipping_address");
    r.shippingPincode = JsonRead::optionalText(m, "shipping_pincode");
    r.shippingState = JsonRead::optionalText(m, "shipping_state");
    // Optional, so that a balance never entered stays distinct from a balance of 0 paise.
    r.openingBalance = JsonRead::optionalInt(m, "opening_balance_paise");
    r.creditLimit = JsonRead::optionalInt(m, "credit_limit_paise");
    r.accountId = JsonRead::optionalText(m, "account_id");
    r.notes = JsonRead::optionalText(m, "notes");
    r.additionalFields = JsonRead::optionalText(m, "additional_fields");
    r.isDeleted = JsonRead::strictInt(m, "is_deleted");
    r.createdAt = JsonRead::date(m, "created_at");
    r.updatedAt = JsonRead::date(m, "updated_at");
    r.syncVersion = JsonRead::strictInt(m, "sync_version");
    r.deviceId = JsonRead::requiredText(m, "device_id");
    return r;
}

Json Party::toJson() const {
    Json j = Json::object();
    j["party_id"] = partyId;
    j["company_id"] = companyId;
    j["party_name"] = partyName;
    j["party_type"] = partyType;
    j["party_mobile"] = mobile;
    j["party_email"] = DocFields::orNull(email);
    j["party_gstin"] = DocFields::orNull(gstin);
    j["party_pan"] = DocFields::orNull(pan);
    j["billing_address"] = DocFields::orNull(billingAdd);
    j["billing_pincode"] = DocFields::orNull(billingPincode);
    j["billing_state"] = DocFields::orNull(billingState);
    j["shipping_address"] = DocFields::orNull(shippingAdd);
    j["shipping_pincode"] = DocFields::orNull(shippingPincode);
    j["shipping_state"] = DocFields::orNull(shippingState);
    j["opening_balance_paise"] = DocFields::orNull(openingBalance);
    j["credit_limit_paise"] = DocFields::orNull(creditLimit);
    j["account_id"] = DocFields::orNull(accountId);
    j["notes"] = DocFields::orNull(notes);
    j["additional_fields"] = DocFields::orNull(additionalFields);
    j["is_deleted"] = isDeleted;
    j["created_at"] = createdAt;
    j["updated_at"] = updatedAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

Party Party::create(Party fields) {
    // The member pointer tells the shared template which field is this row's id. It overwrites any
    // times and version in the given fields, but does not touch the deleted flag, which is
    // therefore cleared afterwards.
    Party r = NewRow::stamped(std::move(fields), &Party::partyId);
    r.isDeleted = 0;
    return r;
}

// Assigns without a test, so passing nullopt detaches the party from its account; update treats
// nullopt as "keep".
Party Party::copy(std::optional<std::string> newAccountId) const {
    Party r = *this;
    r.accountId = std::move(newAccountId);
    return r;
}

// An omitted argument leaves the held value, so this cannot clear an account id. Time and version
// move even when both arguments are omitted.
Party Party::update(std::optional<std::string> newAccountId, std::optional<std::int64_t> newIsDeleted) const {
    Party r = *this;
    if (newAccountId) r.accountId = std::move(newAccountId);
    if (newIsDeleted) r.isDeleted = *newIsDeleted;
    r.updatedAt = Clock::now();
    // Counts from the version held by this object: 4 gives 5, and a second update of the same
    // original gives 5 again.
    r.syncVersion = syncVersion + 1;
    return r;
}

}  // namespace qv
