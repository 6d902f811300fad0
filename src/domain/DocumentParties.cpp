/*
 * Reads and writes the bill-to and ship-to details a document carries as its own copy. The two
 * parties have matching sets of seven fields, the second under keys starting with ship_.
 */
#include "domain/DocumentParties.h"

#include "domain/DocFields.h"
#include "domain/JsonRead.h"

namespace qv {

void DocumentParties::readParties(const Json& m) {
    partyId = JsonRead::optionalText(m, "party_id");
    partyName = JsonRead::requiredText(m, "party_name");
    partyAddress = JsonRead::optionalText(m, "party_address");
    partyPincode = JsonRead::optionalText(m, "party_pincode");
    partyGstin = JsonRead::optionalText(m, "party_gstin");
    partyMobile = JsonRead::requiredText(m, "party_mobile");
    partyState = JsonRead::optionalText(m, "party_state");
    shipPartyId = JsonRead::optionalText(m, "ship_party_id");
    // The ship-to name and mobile are required just like the bill-to ones. Nothing is filled in
    // from the bill-to party, so a map must state both even when they are the same.
    shipPartyName = JsonRead::requiredText(m, "ship_party_name");
    shipPartyAddress = JsonRead::optionalText(m, "ship_party_address");
    shipPartyPincode = JsonRead::optionalText(m, "ship_party_pincode");
    shipPartyState = JsonRead::optionalText(m, "ship_party_state");
    shipPartyGstin = JsonRead::optionalText(m, "ship_party_gstin");
    shipPartyMobile = JsonRead::requiredText(m, "ship_party_mobile");
}

void DocumentParties::writeParties(Json& j) const {
    j["party_id"] = DocFields::orNull(partyId);
    j["party_name"] = partyName;
    j["party_address"] = DocFields::orNull(partyAddress);
    // The tax number goes before the pincode and state here, unlike in readParties. Reading goes
    // by key, so its order does not matter, but this one follows the table columns.
    j["party_gstin"] = DocFields::orNull(partyGstin);
    j["party_pincode"] = DocFields::orNull(partyPincode);
    j["party_state"] = DocFields::orNull(partyState);
    j["party_mobile"] = partyMobile;
    j["ship_party_id"] = DocFields::orNull(shipPartyId);
    j["ship_party_name"] = shipPartyName;
    j["ship_party_address"] = DocFields::orNull(shipPartyAddress);
    j["ship_party_gstin"] = DocFields::orNull(shipPartyGstin);
    j["ship_party_pincode"] = DocFields::orNull(shipPartyPincode);
    j["ship_party_state"] = DocFields::orNull(shipPartyState);
    j["ship_party_mobile"] = shipPartyMobile;
}

}  // namespace qv
