/*
 * Reads the selected year from stored settings and resolves its bounds.
 */
#include "services/reports/ReportYear.h"

#include "base/AppError.h"
#include "db/reports/ReportRepo.h"
#include "services/settings/StorageService.h"

namespace qv {

ReportYear ReportYear::selected(std::int64_t nowMs) {
    const std::optional<std::string> fyId = StorageService::getKey("selectedFyId");
    if (!fyId || fyId->empty()) throw AppError("No financial year is selected");
    // The bounds come from a different setting than the id, so both must be stored together.
    const auto [start, end] = ReportRepo::getFinancialYearRange(StorageService::getKey("selectedFY"), nowMs);
    return {*fyId, start, end};
}

}  // namespace qv
