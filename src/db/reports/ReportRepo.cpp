/*
 * Looks up a company's financial years and finds the one holding a given date. Dates are first cut
 * to local midnight, then matched with start_date inclusive and end_date exclusive. Lookups that
 * must yield an open year end in fyIdOrFail, so a miss throws, while financialYearOf returns
 * nothing instead. Overloads without a session pass the application's database to those that take
 * one.
 */
#include "db/reports/ReportRepo.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "base/LocalTime.h"
#include "db/AppDatabase.h"

#include <ctime>

namespace qv {

namespace {

const char* const kNoOpenYear = "No OPEN financial year found for the selected date";

std::string fyIdOrFail(const std::optional<Json>& row) {
    if (!row) throw AppError(kNoOpenYear);
    return row->at("fy_id").get<std::string>();
}

// The object test comes first because valid JSON may still be a bare number or a list. A date
// stored as text or as a fraction is refused too, not converted.
std::int64_t requireInteger(const Json& year, const char* key) {
    if (!year.is_object() || !year.contains(key) || !year.at(key).is_number_integer()) {
        throw AppError(std::string("Selected financial year has no integer ") + key);
    }
    return year.at(key).get<std::int64_t>();
}

}  // namespace

std::string ReportRepo::yearLabel(std::int64_t startMs, std::int64_t endMs) {
    // tm_year counts from 1900. An end in 2025 gives "2025", cut to "25", so a year begun in 2024
    // reads "FY 2024-25".
    std::string endYear = std::to_string(LocalTime::fields(endMs).tm_year + 1900);
    return "FY " + std::to_string(LocalTime::fields(startMs).tm_year + 1900) + "-" +
           (endYear.size() > 2 ? endYear.substr(2) : endYear);
}

std::int64_t ReportRepo::localDayStart(std::int64_t ms) {
    return LocalTime::dayStart(ms);
}

std::vector<Json> ReportRepo::getFinancialYears(const std::string& companyId) {
    return getFinancialYears(AppDatabase::instance().database(), companyId);
}

std::vector<Json> ReportRepo::getFinancialYears(DbSession& session, const std::string& companyId) {
    std::vector<Json> years = session.query(
        "SELECT fy_id, company_id, start_date, end_date, status, closed_at, created_at, updated_at "
        "FROM financial_year WHERE company_id = ? ORDER BY start_date DESC",
        {companyId});
    for (Json& year : years) {
        year["fy_label"] = yearLabel(year["start_date"].get<std::int64_t>(), year["end_date"].get<std::int64_t>());
    }
    return years;
}

std::string ReportRepo::validateOpenFinancialYear(const std::string& companyId, std::int64_t dateMs) {
    return validateOpenFinancialYear(AppDatabase::instance().database(), companyId, dateMs);
}

std::string ReportRepo::validateOpenFinancialYear(DbSession& session, const std::string& companyId,
                                                  std::int64_t dateMs) {
    std::int64_t day = localDayStart(dateMs);
    // The strict end test means that when one year ends at the very midnight the next begins, that
    // day matches only the later year.
    return fyIdOrFail(session.queryOne(
        "SELECT * FROM financial_year WHERE company_id = ? AND start_date <= ? AND end_date > ? "
        "AND status = 'OPEN' AND is_deleted = 0 LIMIT 1",
        {companyId, day, day}));
}

std::optional<std::string> ReportRepo::financialYearOf(const std::string& companyId, std::int64_t dateMs) {
    const std::int64_t day = localDayStart(dateMs);
    const std::optional<Json> row = AppDatabase::shared().queryOne(
        "SELECT fy_id FROM financial_year WHERE company_id = ? AND start_date <= ? AND end_date > ? AND is_deleted = 0 "
        "LIMIT 1",
        {companyId, day, day});
    if (!row) return std::nullopt;
    return row->at("fy_id").get<std::string>();
}

std::string ReportRepo::getOpenFinancialYear(const std::string& companyId) {
    return getOpenFinancialYear(AppDatabase::instance().database(), companyId);
}

std::string ReportRepo::getOpenFinancialYear(DbSession& session, const std::string& companyId) {
    // The next year opens before it begins, so two may be open: an undated posting (dated now)
    // goes to the one holding today, else to the latest open one.
    const std::int64_t today = localDayStart(Clock::now());
    // The bracketed test yields 1 or 0 and sorts first. With years from April 2024 and April 2025
    // both open on 10 March 2025, the earlier scores 1 and wins; if neither held today, both would
    // score 0 and the later start would win.
    return fyIdOrFail(session.queryOne(
        "SELECT * FROM financial_year WHERE company_id = ? AND status = 'OPEN' AND is_deleted = 0"
        " ORDER BY (start_date <= ?2 AND end_date > ?2) DESC, start_date DESC LIMIT 1",
        {companyId, today}));
}

std::pair<std::int64_t, std::int64_t> ReportRepo::getFinancialYearRange(const std::optional<std::string>& selectedFy,
                                                                        std::int64_t nowMs) {
    if (selectedFy) {
        // Parsing with exceptions off returns a discarded value on bad text, so the failure
        // surfaces as an AppError.
        Json year = Json::parse(*selectedFy, nullptr, false);
        if (year.is_discarded()) throw AppError("Selected financial year is not valid JSON");
        return {requireInteger(year, "start_date"), requireInteger(year, "end_date")};
    }
    std::tm now = LocalTime::fields(nowMs);
    // tm_mon counts from 0, so below 3 means January to March: February 2025 gives 2024, hence 1
    // April 2024 to 31 March 2025.
    int startYear = now.tm_year + 1900 - (now.tm_mon < 3 ? 1 : 0);
    return {LocalTime::at(startYear, 4, 1), LocalTime::at(startYear + 1, 3, 31)};
}

}  // namespace qv
