#pragma once

#include <optional>
#include <string>

namespace qv {

// The copy of a billing or shipping party that a document editor shows and stores: the party it
// names and its six texts (the state as its label).
struct DocumentParty {
    std::optional<std::string> partyId{};
    std::string name{};
    std::string mobile{};
    std::string gstin{};
    std::string address{};
    std::string pincode{};
    std::string state{};
    bool isCash = false;  // the built-in cash party: its texts may be typed

    // The six texts and the party id, not the cash flag.
    void copyTextsFrom(const DocumentParty& other) {
        partyId = other.partyId;
        name = other.name;
        mobile = other.mobile;
        gstin = other.gstin;
        address = other.address;
        pincode = other.pincode;
        state = other.state;
    }
    void clear() { *this = DocumentParty{}; }

    // The bill-to or ship-to copy a stored document (invoice, note, order) carries.
    template <class Doc>
    static DocumentParty billingOf(const Doc& doc) {
        return {doc.partyId, doc.partyName, doc.partyMobile, doc.partyGstin.value_or(""),
                doc.partyAddress.value_or(""), doc.partyPincode.value_or(""), doc.partyState.value_or(""), false};
    }
    template <class Doc>
    static DocumentParty shippingOf(const Doc& doc) {
        return {doc.shipPartyId, doc.shipPartyName, doc.shipPartyMobile, doc.shipPartyGstin.value_or(""),
                doc.shipPartyAddress.value_or(""), doc.shipPartyPincode.value_or(""), doc.shipPartyState.value_or(""),
                false};
    }

    bool operator==(const DocumentParty&) const = default;
};

}  // namespace qv
