#include "services/returns/DocumentDateCache.h"

#include "base/LocalTime.h"
#include "services/returns/ReturnPeriods.h"

namespace qv {

std::string_view DocumentDateCache::text(std::int64_t ms) {
    auto after = days_.upper_bound(ms);
    if (after != days_.begin() && ms <= std::prev(after)->second.to) return std::prev(after)->second.text;
    const std::tm fields = LocalTime::fields(ms);
    const std::int64_t millis = ((ms % 1000) + 1000) % 1000;
    const std::int64_t sinceMidnight = ((fields.tm_hour * 60LL + fields.tm_min) * 60 + fields.tm_sec) * 1000 + millis;
    std::int64_t from = ms - sinceMidnight;
    std::int64_t to = from + 24LL * 60 * 60 * 1000 - 1;
    // A day whose clock is moved (summer time) is not a plain 24 hours: keep only this instant.
    if (LocalTime::fields(from).tm_gmtoff != fields.tm_gmtoff || LocalTime::fields(to).tm_gmtoff != fields.tm_gmtoff) {
        from = to = ms;
    }
    return days_.insert_or_assign(from, Day{to, ReturnPeriods::documentDate(ms)}).first->second.text;
}

}  // namespace qv
