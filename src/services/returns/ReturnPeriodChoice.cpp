#include "services/returns/ReturnPeriodChoice.h"

#include "base/LocalTime.h"
#include "services/reports/ReportCells.h"

namespace qv {

namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

std::int64_t monthStart(std::int64_t ms, int monthsBack) {
    const std::tm fields = LocalTime::fields(ms);
    return LocalTime::at(fields.tm_year + 1900, fields.tm_mon + 1 - monthsBack, 1);
}

std::int64_t dayEnd(std::int64_t ms) {
    const std::tm fields = LocalTime::fields(ms);
    return LocalTime::at(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday + 1) - 1;
}

}  // namespace

ReturnPeriodChoice::ReturnPeriodChoice(std::int64_t nowMs) : from_(monthStart(nowMs, 0)), to_(nowMs) {}

void ReturnPeriodChoice::apply(Kind kind, std::int64_t nowMs, std::int64_t yearStart, std::int64_t yearEnd) {
    kind_ = kind;
    if (kind != Kind::customRange) {
        // A month is filed after it ends, often once the next year has begun and been selected:
        // on 3 April "Last Month" is March, whatever year is selected.
        const int back = kind == Kind::lastMonth ? 1 : 0;
        from_ = monthStart(nowMs, back);
        to_ = monthStart(nowMs, back - 1) - 1;
        return;
    }
    // Days are picked inside the selected year.
    if (from_ < yearStart) from_ = yearStart;
    if (to_ > yearEnd) to_ = yearEnd;
    if (from_ > to_) from_ = to_ = yearStart;
}

void ReturnPeriodChoice::pickFrom(std::int64_t dayMs) {
    kind_ = Kind::customRange;
    from_ = LocalTime::dayStart(dayMs);
}

void ReturnPeriodChoice::pickTo(std::int64_t dayMs) {
    kind_ = Kind::customRange;
    to_ = dayEnd(dayMs);
}

std::string ReturnPeriodChoice::text(const std::string& datePattern) const {
    return ReportCells::date(from_, datePattern) + " to " + ReportCells::date(to_, datePattern);
}

std::string ReturnPeriodChoice::refusal() const {
    if (from_ > to_) return "Start date cannot be after end date";
    if ((to_ - from_) / kDayMs > 365) return "Date range cannot be greater than 1 year";
    return {};
}

}  // namespace qv
