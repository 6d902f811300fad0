#pragma once

#include "db/DbSession.h"
#include "services/returns/CarriedForward.h"

#include <cstdint>
#include <string>

namespace qv {

// The input credit and the negative liability the books left before a month: every earlier month
// of the company, in any financial year, set off in turn from the monthly tax summary.
class CarriedCredit {
public:
    // Credit and negative liability brought into the local month holding `ms`.
    static CarriedForward broughtInto(DbSession& session, const std::string& companyId, std::int64_t ms);
};

}  // namespace qv
