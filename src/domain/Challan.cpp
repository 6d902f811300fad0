/*
 * Moves a challan header between its struct and the JSON object of its row, and sets the starting
 * state of a new one. Both directions split the work alike: the challan's own columns are handled
 * here, the amounts by the DocumentAmounts base, and the sync columns by DocSync. A new column
 * therefore has to be added on both sides of whichever part owns it.
 */
#include "domain/Challan.h"

#include "domain/DocFields.h"
#include "domain/DocSync.h"
#include "domain/JsonRead.h"

namespace qv {

Challan Challan::fromJson(const Json& m) {
    Challan r;
    r.docId = JsonRead::requiredText(m, "doc_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.fyId = JsonRead::optionalText(m, "fy_id");
    r.supplyType = JsonRead::requiredText(m, "supply_type");
    r.docNumber = JsonRead::requiredText(m, "doc_number");
    r.docDate = JsonRead::date(m, "doc_date");
    r.partyName = JsonRead::requiredText(m, "party_name");
    r.shipPartyAddress = JsonRead::optionalText(m, "ship_party_address");
    r.partyGstin = JsonRead::optionalText(m, "party_gstin");
    r.partyMobile = JsonRead::requiredText(m, "party_mobile");
    r.shipPartyPincode = JsonRead::optionalText(m, "ship_party_pincode");
    r.partyState = JsonRead::requiredText(m, "party_state");
    r.placeOfSupply = JsonRead::optionalText(m, "place_of_supply");
    // Fills the members inherited from DocumentAmounts; payableAmountPaise belongs to Challan
    // itself and is read separately below.
    r.readAmounts(m);
    r.payableAmountPaise = JsonRead::lenientInt(m, "payable_amount_paise");
    r.vehicleNo = JsonRead::optionalText(m, "vehicle_no");
    r.vehicleType = JsonRead::optionalText(m, "vehicle_type");
    r.transporterName = JsonRead::optionalText(m, "transporter_name");
    r.transporterId = JsonRead::optionalText(m, "transporter_id");
    r.transportMode = JsonRead::optionalText(m, "transport_mode");
    r.transDocNo = JsonRead::optionalText(m, "trans_doc_no");
    // No date is the document date never chosen; rows written before it was kept apart hold 0.
    r.transDocDate = JsonRead::optionalInt(m, "trans_doc_date");
    // A stored 0 becomes an absent date here, so toJson does not write the 0 back and the row
    // changes the first time it is saved again.
    if (r.transDocDate == 0) r.transDocDate.reset();
    r.distanceKm = JsonRead::lenientInt(m, "distance_km");
    r.purpose = JsonRead::requiredText(m, "purpose");
    r.status = DocFields::strictText(m, "status");
    // Nothing above sets isDeleted, createdAt, updatedAt, syncVersion or deviceId; they are left
    // to this call, and toJson leaves them to its counterpart.
    DocSync::read(r, m);
    return r;
}

Json Challan::toJson() const {
    Json j = Json::object();
    j["doc_id"] = docId;
    j["company_id"] = companyId;
    j["fy_id"] = DocFields::orNull(fyId);
    j["supply_type"] = supplyType;
    j["doc_number"] = docNumber;
    j["doc_date"] = docDate;
    j["party_name"] = partyName;
    j["ship_party_address"] = DocFields::orNull(shipPartyAddress);
    j["ship_party_pincode"] = DocFields::orNull(shipPartyPincode);
    j["party_state"] = partyState;
    j["place_of_supply"] = DocFields::orNull(placeOfSupply);
    j["party_gstin"] = DocFields::orNull(partyGstin);
    j["party_mobile"] = partyMobile;
    j["purpose"] = purpose;
    j["vehicle_no"] = DocFields::orNull(vehicleNo);
    j["vehicle_type"] = DocFields::orNull(vehicleType);
    j["transporter_name"] = DocFields::orNull(transporterName);
    j["transporter_id"] = DocFields::orNull(transporterId);
    j["transport_mode"] = DocFields::orNull(transportMode);
    j["trans_doc_no"] = DocFields::orNull(transDocNo);
    j["trans_doc_date"] = DocFields::orNull(transDocDate);
    j["distance_km"] = distanceKm;
    j["status"] = status;
    writeAmounts(j);
    j["payable_amount_paise"] = payableAmountPaise;
    DocSync::write(*this, j);
    return j;
}

// Works on its own copy and overwrites just these three fields, whatever the caller put in them.
// Ids, number, dates, timestamps and device id pass through unchanged, so the caller has to fill
// them before the challan is stored.
Challan Challan::create(Challan fields) {
    fields.status = "POSTED";
    fields.isDeleted = 0;
    fields.syncVersion = 1;
    return fields;
}

}  // namespace qv
