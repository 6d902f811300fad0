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

    bool operator==(const DocumentParty&) const = default;
};

}  // namespace qv
