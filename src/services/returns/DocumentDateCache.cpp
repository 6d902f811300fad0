#include "services/returns/DocumentDateCache.h"

#include "base/LocalTime.h"
#include "services/returns/ReturnPeriods.h"

namespace qv {

std::string_view DocumentDateCache::text(std::int64_t ms) {
    if (ms >= dayFrom_ && ms <= dayTo_) return text_;
    text_ = ReturnPeriods::documentDate(ms);
    const std::tm fields = LocalTime::fields(ms);
    const std::int64_t millis = ((ms % 1000) + 1000) % 1000;
    const std::int64_t sinceMidnight = ((fields.tm_hour * 60LL + fields.tm_min) * 60 + fields.tm_sec) * 1000 + millis;
    dayFrom_ = ms - sinceMidnight;
    dayTo_ = dayFrom_ + 24LL * 60 * 60 * 1000 - 1;
    // A day whose clock is moved (summer time) is not a plain 24 hours: keep only this instant.
    if (LocalTime::fields(dayFrom_).tm_gmtoff != fields.tm_gmtoff ||
        LocalTime::fields(dayTo_).tm_gmtoff != fields.tm_gmtoff) {
        dayFrom_ = dayTo_ = ms;
    }
    return text_;
}

}  // namespace qv
