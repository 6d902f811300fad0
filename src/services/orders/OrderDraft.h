#pragma once

#include "domain/LineItem.h"
#include "domain/Order.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// Everything saving an order needs, taken from the editor when the save starts, so the save can
// run on a worker while the screen goes on drawing the editor.
struct OrderDraft {
    // The header as the editor holds it; a new order has no number yet.
    Order record{};
    std::vector<LineItem> lines{};
    std::optional<Order> stored{};  // the order the editor was opened on
    std::string prefix{};           // number prefix of the order type
    std::string billPartyAccountId{};
};

}  // namespace qv
