#pragma once

#include "db/DbSession.h"
#include "services/returns/TaxHeads.h"

#include <cstdint>
#include <string>

namespace qv {

// The input credit the books left unused before a month: every earlier month of the company, in
// any financial year, set off in turn from the monthly tax summary.
class CarriedCredit {
public:
    // Credit brought into the local month holding `ms`.
    static TaxHeads broughtInto(DbSession& session, const std::string& companyId, std::int64_t ms);
};

}  // namespace qv
