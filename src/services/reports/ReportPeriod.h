#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// The report period of the registers and of profit and loss: "Today", "This Month", "This
// Financial Year" or "Custom Range", anchored at now, or at the year's end once the year is over,
// and clamped into the selected financial year. Dates are local; the queries run a period to the
// end of its last day.
class ReportPeriod {
public:
    static constexpr const char* kToday = "Today";
    static constexpr const char* kThisMonth = "This Month";
    static constexpr const char* kThisYear = "This Financial Year";
    static constexpr const char* kCustom = "Custom Range";

    std::int64_t from = 0;
    std::int64_t to = 0;

    // `customFrom`/`customTo` are the dates picked for "Custom Range" (the year's bounds when unset).
    static ReportPeriod of(const std::string& choice, std::int64_t nowMs, std::int64_t yearStart, std::int64_t yearEnd,
                           std::optional<std::int64_t> customFrom = {}, std::optional<std::int64_t> customTo = {});

    // An as-on date moved into the year: its start when before it, its end when after it.
    static std::int64_t clampIntoYear(std::int64_t ms, std::int64_t yearStart, std::int64_t yearEnd);
};

}  // namespace qv
