#pragma once

#include "db/returns/ReturnPeriod.h"
#include "services/returns/TaxFigures.h"
#include "services/returns/TaxHeads.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Inter-state supplies to unregistered persons into one place of supply (section 3.2).
struct InterStateSupply {
    std::string placeOfSupply;
    std::int64_t unregistered = 0;  // taxable value
    std::int64_t composition = 0;
    std::int64_t uin = 0;
    std::int64_t igst = 0;
};

// The summary return of one period, made from that period's GSTR-1 and GSTR-2.
struct Gstr3BResult {
    ReturnPeriod period;
    // 3.1: outward supplies, registered parties' notes included, so the tax equals the GST
    // output ledger's movement; and the nil-rated, exempt and non-GST value.
    TaxFigures taxableOutward;
    std::int64_t nilExemptNonGst = 0;
    // 3.2
    std::vector<InterStateSupply> interStateUnregistered;
    // 4: credit gained, credit taken back by returns to suppliers, and the net credit (the GST
    // input ledger's movement).
    TaxHeads eligibleItc;
    TaxHeads reversedItc;
    TaxHeads netItc;
    // 5: purchases from registered suppliers taxed at 0 in every line.
    std::int64_t nilRatedInward = 0;
    // 6: tax payable, credit set off against it, and what is left to pay in cash.
    TaxHeads taxPayable;
    TaxHeads itcUtilised;
    TaxHeads cashPayable;
    // Documents of either return naming a value the tax tables do not know.
    std::vector<std::string> problems;
};

}  // namespace qv
