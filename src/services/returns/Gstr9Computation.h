#pragma once

#include "db/DbSession.h"
#include "services/returns/Gstr9Result.h"

#include <string>

namespace qv {

struct Company;

// The annual return: the year's GSTR-1 and GSTR-2, read once each, give its GSTR-3B, whose
// figures fill parts II to IV; part VI is the year's GSTR-1 HSN summary; part V adds up the
// notes of the next year, to 30 November, on the year's invoices.
class Gstr9Computation {
public:
    static Gstr9Result compute(DbSession& session, const Company& company, int startYear, const std::string& fyId);
    static Gstr9Result compute(const Company& company, int startYear, const std::string& fyId);
};

}  // namespace qv
