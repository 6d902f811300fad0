#pragma once

#include "db/DbSession.h"
#include "db/returns/ReturnPeriod.h"
#include "services/returns/Gstr1Result.h"
#include "services/returns/Gstr2Result.h"
#include "services/returns/Gstr3BResult.h"

namespace qv {

struct Company;

// GSTR-3B adds up the period's GSTR-1 and GSTR-2 and sets the credit off against the tax; it
// reads nothing of its own.
class Gstr3BComputation {
public:
    static Gstr3BResult from(const Gstr1Result& outward, const Gstr2Result& inward);
    static Gstr3BResult compute(DbSession& session, const Company& company, const ReturnPeriod& period);
    static Gstr3BResult compute(const Company& company, const ReturnPeriod& period);

    // Credit used as the law orders it: IGST credit against IGST, then CGST, then SGST; CGST
    // credit against CGST, then IGST; SGST credit against SGST, then IGST; cess credit only
    // against cess. CGST credit never pays SGST nor the reverse. A negative credit (returns to
    // suppliers beyond the period's purchases) is tax to pay back in cash on its head. `utilised`
    // is the credit used against each head's tax.
    static void setOff(const TaxHeads& payable, const TaxHeads& credit, TaxHeads& utilised, TaxHeads& cash);
};

}  // namespace qv
