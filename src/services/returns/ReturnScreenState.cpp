#include "services/returns/ReturnScreenState.h"

#include "base/AppError.h"
#include "base/LocalTime.h"
#include "db/reports/ReportRepo.h"
#include "services/settings/StorageService.h"

namespace qv {

namespace {

int financialYearOf(std::int64_t ms) {
    const std::tm fields = LocalTime::fields(ms);
    return fields.tm_year + 1900 - (fields.tm_mon < 3 ? 1 : 0);
}

}  // namespace

ReturnScreenState::ReturnScreenState(Company company, std::int64_t nowMs, Money money)
    : company_(std::move(company)), money_(std::move(money)), period_(nowMs), year_(financialYearOf(nowMs)),
      currentYear_(year_) {}

std::vector<int> ReturnScreenState::years() const {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) out.push_back(currentYear_ - i);
    return out;
}

// The annual return is filed for the company's year that starts on 1 April of the chosen year.
std::string ReturnScreenState::fyIdOfChosenYear() const {
    const std::int64_t start = LocalTime::at(year_, 4, 1);
    for (const Json& fy : ReportRepo::getFinancialYears(company_.companyId)) {
        if (fy.at("start_date").get<std::int64_t>() == start) return fy.at("fy_id").get<std::string>();
    }
    throw AppError("No financial year of the company starts on 1 April " + std::to_string(year_));
}

std::string ReturnScreenState::generate() {
    if (!byYear()) {
        const std::string refused = refusal();
        if (!refused.empty()) return refused;
    }
    std::string fyId;
    if (byYear()) {
        try {
            fyId = fyIdOfChosenYear();
        } catch (const std::exception& error) {
            return std::string("Error: ") + error.what();
        }
    } else {
        // A month counted from today may lie in the year before the selected one (on 3 April,
        // March): its documents are read in the year that holds them.
        try {
            fyId = ReportRepo::financialYearOf(company_.companyId, period_.fromMs())
                       .value_or(StorageService::getKey("selectedFyId").value_or(""));
        } catch (const std::exception& error) {
            return std::string("Failed: ") + error.what();
        }
        if (fyId.empty()) return "Failed: No financial year is selected";
    }
    try {
        compute(fyId);
        return {};
    } catch (const std::exception& error) {
        return std::string("Failed: ") + error.what();
    }
}

}  // namespace qv
