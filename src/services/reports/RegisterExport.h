#pragma once

#include "base/Json.h"
#include "db/registers/RegisterRepo.h"
#include "services/reports/ReportDefinition.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// What a register export writes, in either format: the twelve columns with their titles, and the
// file's name.
class RegisterExport {
public:
    static constexpr int kAmountColumns = 8;

    // The register's columns (with the PDF's titles).
    static std::vector<ReportColumn> columns(RegisterRepo::Side side);
    // The column titles; the purchase workbook titles its round-off column "RoundOff".
    static std::vector<std::string> headers(RegisterRepo::Side side, bool workbook);
    // "Sales_Register_This_Month_20250601-20250630.xlsx": the period's name with blanks as "_", and
    // its two dates as yyyyMMdd; `extension` includes the dot.
    static std::string fileName(RegisterRepo::Side side, const std::string& period, std::int64_t fromMs,
                                std::int64_t toMs, const std::string& extension);

};

}  // namespace qv
