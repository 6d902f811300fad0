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
    // 3.1: outward supplies, registered parties' notes included, so that (a) and (b) together
    // carry the GST output ledger's movement: (a) taxable supplies, (b) exports (zero-rated),
    // (c) nil-rated and exempt, (e) non-GST; lines are reported by what they are, whatever
    // document holds them. A figure the notes take below zero is 0 here and named in `problems`.
    TaxFigures taxableOutward;
    TaxFigures zeroRatedOutward;
    std::int64_t nilExempt = 0;
    std::int64_t nonGst = 0;
    std::int64_t nilExemptNonGst() const { return nilExempt + nonGst; }
    // 3.2: the inter-state supplies of 3.1(a) to unregistered persons, by place of supply.
    std::vector<InterStateSupply> interStateUnregistered;
    // 4: credit gained, credit taken back by returns to suppliers, and the net credit (the GST
    // input ledger's movement).
    TaxHeads eligibleItc;
    TaxHeads reversedItc;
    TaxHeads netItc;
    // 5: purchases from registered suppliers taxed at 0 in every line.
    std::int64_t nilRatedInward = 0;
    // 6: tax payable, credit set off against it, and what is left to pay in cash (with the credit
    // a period's returns took back beyond what it gained). Each month of the period is set off in
    // turn with the credit earlier months left: the credit brought into the first month, each
    // head's credit used (whatever tax it paid) and what is carried out of the last month. A
    // month's tax payable is what its 3.1 shows, (a) and (b) each at 0 where a head nets below
    // zero; what that floor takes away asks no tax and is carried as negative liability, which
    // lowers that head's tax in the months after it before any credit: brought into the first
    // month, used, and carried out of the last. Figures of several months are their sums.
    TaxHeads taxPayable;
    TaxHeads itcUtilised;
    TaxHeads cashPayable;
    TaxHeads creditBroughtForward;
    TaxHeads creditUsed;
    TaxHeads creditCarriedForward;
    TaxHeads negativeLiabilityBroughtForward;
    TaxHeads negativeLiabilityUsed;
    TaxHeads negativeLiabilityCarriedForward;
    // What either return names (values the tax tables do not know, documents it leaves out) and
    // the places of supply table 3.2 leaves out.
    std::vector<std::string> problems;
};

}  // namespace qv
