#pragma once

#include "db/DbSession.h"
#include "db/returns/ReturnPeriod.h"
#include "services/returns/Gstr2Result.h"

namespace qv {

// A period's posted purchases and purchase notes: the input tax credit per head, the credit
// taken back by returns, the invoice lists by supplier registration and the HSN summary. One
// read of the period; a failing read throws and no result is made.
class Gstr2Computation {
public:
    static Gstr2Result compute(DbSession& session, const ReturnPeriod& period);
    static Gstr2Result compute(const ReturnPeriod& period);
    // The same without its HSN summary and without its documents' lines, which SQLite counts.
    static Gstr2Result computeTotals(DbSession& session, const ReturnPeriod& period);

private:
    static Gstr2Result add(DbSession& session, const ReturnPeriod& period, bool withHsn);
};

}  // namespace qv
