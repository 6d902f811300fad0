#pragma once

#include "base/Json.h"
#include "db/registers/RegisterRepo.h"
#include "services/reports/ReportDefinition.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// What a register export writes, in either format: the twelve column titles, one line of cell
// texts per register row (amounts in rupees with two decimals, an absent amount as "0"), and a
// "Total" line whose amounts are the sums of the rows written.
class RegisterExport {
public:
    static constexpr int kAmountColumns = 8;

    // The register's columns (with the PDF's titles).
    static std::vector<ReportColumn> columns(RegisterRepo::Side side);
    // The column titles; the purchase workbook titles its round-off column "RoundOff".
    static std::vector<std::string> headers(RegisterRepo::Side side, bool workbook);
    // Number, date (in `datePattern`, a Qt date pattern such as "yyyy-MM-dd"), type, party and the
    // eight amounts of one row.
    static std::vector<std::string> cells(const Json& row, RegisterRepo::Side side, const std::string& datePattern);
    // "Total", three empty cells and the eight amounts summed over `rows`.
    static std::vector<std::string> totals(const std::vector<Json>& rows);

    // "Sales_Register_This_Month_20250601-20250630.xlsx": the period's name with blanks as "_", and
    // its two dates as yyyyMMdd; `extension` includes the dot.
    static std::string fileName(RegisterRepo::Side side, const std::string& period, std::int64_t fromMs,
                                std::int64_t toMs, const std::string& extension);

    // Writes the workbook (sheet "Sales Report" or "Purchase Report"); the file appears only when
    // it was written whole. Failures are AppErrors saying why.
    static void writeWorkbook(const std::filesystem::path& path, RegisterRepo::Side side, const std::vector<Json>& rows,
                              const std::string& datePattern);
};

}  // namespace qv
