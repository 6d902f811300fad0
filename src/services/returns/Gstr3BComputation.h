#pragma once

#include "db/DbSession.h"
#include "db/returns/ReturnPeriod.h"
#include "services/returns/CarriedForward.h"
#include "services/returns/Gstr1Result.h"
#include "services/returns/Gstr2Result.h"
#include "services/returns/Gstr3BResult.h"

namespace qv {

struct Company;

// GSTR-3B adds up the period's GSTR-1 and GSTR-2 and sets the credit off against the tax; it
// reads nothing of its own.
class Gstr3BComputation {
public:
    // Section 6 sets the period's months off one by one, starting with `broughtForward`.
    static Gstr3BResult from(const Gstr1Result& outward, const Gstr2Result& inward,
                             const CarriedForward& broughtForward = {});
    // The same with the credit and negative liability the books' earlier months left.
    static Gstr3BResult compute(DbSession& session, const Company& company, const ReturnPeriod& period);
    static Gstr3BResult compute(const Company& company, const ReturnPeriod& period);
};

}  // namespace qv
