#pragma once

#include "domain/Item.h"
#include "domain/Party.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The short pick lists the document editors search while the user types: a company's live items
// by name or code, its live parties by name or mobile. They are capped rather than paged, in the
// table's own order, since the user narrows them by typing.
class MasterSearch {
public:
    static constexpr int kItemLimit = 50;
    static constexpr int kPartyLimit = 30;

    // Live items of the company whose name or code contains the trimmed text (any letter case);
    // every live item for a blank text. At most kItemLimit.
    static std::vector<Item> items(const std::string& companyId, const std::string& text);
    // Live parties of the company, of `partyType` when one is given, whose name (any letter case)
    // or mobile contains the trimmed text. At most kPartyLimit.
    static std::vector<Party> parties(const std::string& companyId, const std::optional<std::string>& partyType,
                                      const std::string& text);
};

}  // namespace qv
