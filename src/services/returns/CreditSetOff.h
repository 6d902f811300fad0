#pragma once

#include "services/returns/TaxHeads.h"

namespace qv {

// One month's input credit set off against its output tax so that the least cash is paid that
// the law allows. A head whose credit is negative (returns to suppliers beyond what was there to
// use) owes that much more on its own head; the negative liability earlier months left lowers a
// head's tax before any credit is touched, and a head whose tax still nets below zero asks
// nothing and carries the rest on. IGST credit goes first: against IGST, then against CGST and
// SGST, each of those first taking what its own credit cannot cover and the rest split so that
// the own credit each keeps is as even as possible. Then CGST credit pays CGST and then IGST,
// SGST credit SGST and then IGST; CGST credit never pays SGST nor the reverse, and cess credit
// pays only cess.
class CreditSetOff {
public:
    struct Result {
        TaxHeads utilised;       // credit set against each head's tax
        TaxHeads cash;           // what is left of each head's tax
        TaxHeads used;           // each head's credit that was used, whatever tax it paid
        TaxHeads left;           // each head's credit that was not used, carried to the next month
        TaxHeads liabilityUsed;  // negative liability that lowered each head's tax
        TaxHeads liabilityLeft;  // negative liability carried to the next month
    };

    // `payable` is the month's output tax (a head below zero when its notes outweigh its
    // supplies), `credit` the credit it may use (its own and what earlier months left) and
    // `negativeLiability` what earlier months' notes left to lower the tax.
    static Result of(const TaxHeads& payable, const TaxHeads& credit, const TaxHeads& negativeLiability = {});
};

}  // namespace qv
