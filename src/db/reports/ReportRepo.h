#pragma once

#include "base/Json.h"
#include "db/DbSession.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// Read-only queries for reports and for the financial year a dated entry belongs to. Each query
// runs on the shared connection, or on the session (an open transaction) it is handed.
class ReportRepo {
public:
    // The company's years, newest first: fy_id, company_id, start_date, end_date, status,
    // closed_at, created_at, updated_at and the label fy_label ("FY 2024-25").
    static std::vector<Json> getFinancialYears(const std::string& companyId);
    static std::vector<Json> getFinancialYears(DbSession& session, const std::string& companyId);

    // The fy_id of the company's open year holding the local day of `dateMs`
    // (start_date <= that day's midnight < end_date). Fails with "No OPEN financial year found for
    // the selected date".
    static std::string validateOpenFinancialYear(const std::string& companyId, std::int64_t dateMs);
    static std::string validateOpenFinancialYear(DbSession& session, const std::string& companyId,
                                                 std::int64_t dateMs);
    // The year, open or closed, whose days hold `dateMs`; nothing when none does.
    static std::optional<std::string> financialYearOf(const std::string& companyId, std::int64_t dateMs);

    // The fy_id of an open year of the company, whatever the date; same failure.
    static std::string getOpenFinancialYear(const std::string& companyId);
    static std::string getOpenFinancialYear(DbSession& session, const std::string& companyId);

    // A report's default period (start, end) in ms: the stored selected year (`selectedFy`, the
    // JSON text of a year map) as it is, else the April-to-March year holding `nowMs`, from local
    // midnight of 1 April to local midnight of 31 March. A stored value that is not JSON or lacks
    // an integer start_date/end_date fails with an AppError.
    static std::pair<std::int64_t, std::int64_t> getFinancialYearRange(const std::optional<std::string>& selectedFy,
                                                                       std::int64_t nowMs);

    // Local midnight at the start of the calendar day holding `ms`.
    static std::int64_t localDayStart(std::int64_t ms);
    // "FY 2025-26" for the year starting `startMs` and ending `endMs`.
    static std::string yearLabel(std::int64_t startMs, std::int64_t endMs);
};

}  // namespace qv
