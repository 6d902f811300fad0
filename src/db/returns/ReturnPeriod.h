#pragma once

#include <cstdint>
#include <string>

namespace qv {

// The documents a return covers: one company's posted documents of one financial year dated
// from `fromMs` to `toMs`, both ends included (epoch milliseconds, local time).
struct ReturnPeriod {
    std::string companyId;
    std::string fyId;
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
};

}  // namespace qv
