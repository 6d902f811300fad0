#include "server/FinancialYearCalc.h"

#include "base/LocalTime.h"

#include <ctime>
#include <regex>

namespace qv {

namespace {


int startYearFor(int year, int month) { return month >= 4 ? year : year - 1; }

bool isValidDate(int year, int month, int day) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + ((month == 2 && leap) ? 1 : 0);
}

}  // namespace

std::string FinancialYearSpan::label() const {
    const int next = (startYear + 1) % 100;
    return std::to_string(startYear) + "-" + (next < 10 ? "0" : "") + std::to_string(next);
}

FinancialYearSpan FinancialYearCalc::forStartYear(int startYear) {
    FinancialYearSpan span;
    span.startYear = startYear;
    span.startMs = LocalTime::at(startYear, 4, 1);
    span.endMs = LocalTime::at(startYear + 1, 4, 1) - 1;
    return span;
}

FinancialYearSpan FinancialYearCalc::containing(std::int64_t ms) {
    const std::tm tm = LocalTime::fields(ms);
    return forStartYear(startYearFor(tm.tm_year + 1900, tm.tm_mon + 1));
}

std::optional<FinancialYearSpan> FinancialYearCalc::forIsoDate(const std::string& date) {
    static const std::regex pattern("^([0-9]{4})-([0-9]{2})-([0-9]{2})$");
    std::smatch match;
    if (!std::regex_match(date, match, pattern)) return std::nullopt;
    const int year = std::stoi(match[1]);
    const int month = std::stoi(match[2]);
    const int day = std::stoi(match[3]);
    if (!isValidDate(year, month, day)) return std::nullopt;
    return forStartYear(startYearFor(year, month));
}

}  // namespace qv
