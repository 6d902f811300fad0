#pragma once

#include "services/returns/TaxHeads.h"

namespace qv {

// One month's input credit set off against its output tax so that the least cash is paid that
// the law allows. IGST credit goes first: against IGST, then against CGST and SGST, each of
// those first taking what its own credit cannot cover. Then CGST credit pays CGST and then IGST,
// SGST credit SGST and then IGST; CGST credit never pays SGST nor the reverse, and cess credit
// pays only cess. A head whose credit is negative (returns to suppliers beyond what was there to
// use) owes that much more in cash on its own head.
class CreditSetOff {
public:
    struct Result {
        TaxHeads utilised;   // credit set against each head's tax
        TaxHeads cash;       // what is left of each head's tax
        TaxHeads used;       // each head's credit that was used, whatever tax it paid
        TaxHeads left;       // each head's credit that was not used, carried to the next month
    };

    // `payable` is the month's output tax, `credit` the credit it may use (its own and what
    // earlier months left).
    static Result of(const TaxHeads& payable, const TaxHeads& credit);
};

}  // namespace qv
