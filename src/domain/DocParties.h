#pragma once

#include "base/Json.h"
#include "domain/DocFields.h"
#include "domain/JsonRead.h"

namespace qv {

// The bill-to and ship-to party copy that invoices, notes, orders and quotations all carry under
// the same keys and members; kept in one place so the four records cannot drift apart.
class DocParties {
public:
    template <class Doc>
    static void read(Doc& d, const Json& m) {
        d.partyId = JsonRead::optionalText(m, "party_id");
        d.partyName = JsonRead::requiredText(m, "party_name");
        d.partyAddress = JsonRead::optionalText(m, "party_address");
        d.partyPincode = JsonRead::optionalText(m, "party_pincode");
        d.partyGstin = JsonRead::optionalText(m, "party_gstin");
        d.partyMobile = JsonRead::requiredText(m, "party_mobile");
        d.partyState = JsonRead::optionalText(m, "party_state");
        d.shipPartyId = JsonRead::optionalText(m, "ship_party_id");
        d.shipPartyName = JsonRead::requiredText(m, "ship_party_name");
        d.shipPartyAddress = JsonRead::optionalText(m, "ship_party_address");
        d.shipPartyPincode = JsonRead::optionalText(m, "ship_party_pincode");
        d.shipPartyState = JsonRead::optionalText(m, "ship_party_state");
        d.shipPartyGstin = JsonRead::optionalText(m, "ship_party_gstin");
        d.shipPartyMobile = JsonRead::requiredText(m, "ship_party_mobile");
    }

    // Appends the party keys in the column order the document tables share.
    template <class Doc>
    static void write(const Doc& d, Json& j) {
        j["party_id"] = DocFields::orNull(d.partyId);
        j["party_name"] = d.partyName;
        j["party_address"] = DocFields::orNull(d.partyAddress);
        j["party_gstin"] = DocFields::orNull(d.partyGstin);
        j["party_pincode"] = DocFields::orNull(d.partyPincode);
        j["party_state"] = DocFields::orNull(d.partyState);
        j["party_mobile"] = d.partyMobile;
        j["ship_party_id"] = DocFields::orNull(d.shipPartyId);
        j["ship_party_name"] = d.shipPartyName;
        j["ship_party_address"] = DocFields::orNull(d.shipPartyAddress);
        j["ship_party_gstin"] = DocFields::orNull(d.shipPartyGstin);
        j["ship_party_pincode"] = DocFields::orNull(d.shipPartyPincode);
        j["ship_party_state"] = DocFields::orNull(d.shipPartyState);
        j["ship_party_mobile"] = d.shipPartyMobile;
    }
};

}  // namespace qv
