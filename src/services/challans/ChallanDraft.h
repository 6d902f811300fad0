#pragma once

#include "domain/Challan.h"
#include "domain/LineItem.h"

#include <string>
#include <vector>

namespace qv {

// Everything saving a challan needs, taken from the editor when the save starts, so the save can
// run on a worker while the screen goes on drawing the editor.
struct ChallanDraft {
    // The header as the editor holds it; a new challan's number is issued by the save.
    Challan record{};
    std::vector<LineItem> lines{};
    bool stored = false;   // the editor was opened on a saved challan
    std::string prefix{};  // number prefix of a new challan
    // Goods going out may take the stock below nothing.
    bool negativeStockAllowed = false;
};

}  // namespace qv
