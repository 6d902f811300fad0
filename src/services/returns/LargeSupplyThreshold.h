#pragma once

#include <cstdint>

namespace qv {

// The value (paise) above which an inter-state invoice to an unregistered party is reported on
// its own (B2CL, CDNUR) rather than in the state-wise totals (B2CS). The law lowered it, so it
// depends on the document's date.
class LargeSupplyThreshold {
public:
    static std::int64_t on(std::int64_t docDateMs);
    static bool isLarge(std::int64_t valuePaise, std::int64_t docDateMs) { return valuePaise > on(docDateMs); }
};

}  // namespace qv
