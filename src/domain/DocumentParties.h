#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

namespace qv {

// The bill-to and ship-to party a document copies as the party stood when the document was made,
// so a later edit of the party leaves issued documents as they were printed. Invoices, notes,
// orders and quotations carry it under the same members and row keys.
struct DocumentParties {
    std::optional<std::string> partyId{};
    std::string partyName{};
    std::optional<std::string> partyAddress{};
    std::optional<std::string> partyPincode{};
    std::optional<std::string> partyGstin{};
    std::string partyMobile{};
    std::optional<std::string> partyState{};
    std::optional<std::string> shipPartyId{};
    std::string shipPartyName{};
    std::optional<std::string> shipPartyAddress{};
    std::optional<std::string> shipPartyPincode{};
    std::optional<std::string> shipPartyState{};
    std::optional<std::string> shipPartyGstin{};
    std::string shipPartyMobile{};

    void readParties(const Json& m);
    // Appends the party keys in the column order the document tables share.
    void writeParties(Json& j) const;

    bool operator==(const DocumentParties&) const = default;
};

}  // namespace qv
