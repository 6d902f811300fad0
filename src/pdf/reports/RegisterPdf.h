#pragma once

#include "base/Json.h"
#include "db/registers/RegisterRepo.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace qv {

// The register's A4 PDF: "Sales Register" or "Purchase Register", the period line
// ("Period: This Month  (2025-06-01 - 2025-06-30)"), and the rows with their totals.
class RegisterPdf {
public:
    static QByteArray write(RegisterRepo::Side side, const std::vector<Json>& rows, const std::string& period,
                            std::int64_t fromMs, std::int64_t toMs, const std::string& datePattern);
};

}  // namespace qv
