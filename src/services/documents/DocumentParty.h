#pragma once

#include "domain/DocumentParties.h"
#include "domain/TextUtil.h"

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
    static DocumentParty billingOf(const DocumentParties& doc) {
        return {doc.partyId, doc.partyName, doc.partyMobile, doc.partyGstin.value_or(""),
                doc.partyAddress.value_or(""), doc.partyPincode.value_or(""), doc.partyState.value_or(""), false};
    }
    static DocumentParty shippingOf(const DocumentParties& doc) {
        return {doc.shipPartyId, doc.shipPartyName, doc.shipPartyMobile, doc.shipPartyGstin.value_or(""),
                doc.shipPartyAddress.value_or(""), doc.shipPartyPincode.value_or(""), doc.shipPartyState.value_or(""),
                false};
    }

    // The copy as it is stored: every text trimmed.
    DocumentParty trimmed() const {
        auto trim = [](const std::string& text) { return std::string(TextUtil::trim(text)); };
        return {partyId, trim(name), trim(mobile), trim(gstin), trim(address), trim(pincode), trim(state), isCash};
    }
    // The inverse of billingOf / shippingOf: the copy written into the record being stored.
    void storeAsBilling(DocumentParties& doc) const {
        doc.partyId = partyId;
        doc.partyName = name;
        doc.partyMobile = mobile;
        doc.partyGstin = gstin;
        doc.partyAddress = address;
        doc.partyPincode = pincode;
        doc.partyState = state;
    }
    void storeAsShipping(DocumentParties& doc) const {
        doc.shipPartyId = partyId;
        doc.shipPartyName = name;
        doc.shipPartyMobile = mobile;
        doc.shipPartyGstin = gstin;
        doc.shipPartyAddress = address;
        doc.shipPartyPincode = pincode;
        doc.shipPartyState = state;
    }

    bool operator==(const DocumentParty&) const = default;
};

}  // namespace qv
