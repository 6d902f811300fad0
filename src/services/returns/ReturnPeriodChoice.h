#pragma once

#include <cstdint>
#include <string>

namespace qv {

// The period a monthly return is asked for: "This Month" and "Last Month" counted from today,
// whatever financial year is selected, or a "Custom Range" kept inside the selected year; each
// range runs to the end of its last day.
class ReturnPeriodChoice {
public:
    enum class Kind { thisMonth, lastMonth, customRange };

    // Starts as "This Month" from its first day to `nowMs`, not yet kept inside the year.
    explicit ReturnPeriodChoice(std::int64_t nowMs);

    // `yearStart`/`yearEnd`: the selected financial year's bounds (ms), which hold a custom range.
    void apply(Kind kind, std::int64_t nowMs, std::int64_t yearStart, std::int64_t yearEnd);
    // A picked day: From at its start, To at its end.
    void pickFrom(std::int64_t dayMs);
    void pickTo(std::int64_t dayMs);

    // The refusal of the current dates ("Start date cannot be after end date", "Date range cannot
    // be greater than 1 year"), or the empty text.
    std::string refusal() const;
    // The dates as the screen shows them, in `datePattern` ("2027-03-01 to 2027-03-31").
    std::string text(const std::string& datePattern) const;

    Kind kind() const { return kind_; }
    std::int64_t fromMs() const { return from_; }
    std::int64_t toMs() const { return to_; }

private:
    Kind kind_ = Kind::thisMonth;
    std::int64_t from_;
    std::int64_t to_;
};

}  // namespace qv
