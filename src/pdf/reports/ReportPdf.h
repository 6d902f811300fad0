#pragma once

#include "base/Json.h"
#include "services/reports/ReportDefinition.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace qv {

// A book report's A4 PDF: its title, the lines its description gives (period, as-on date or
// party), its rows in its PDF columns (one table, or one per section), and the lines it closes
// with, worked out from the rows written.
class ReportPdf {
public:
    static QByteArray write(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows,
                            const Json& summary, const std::string& datePattern);
};

}  // namespace qv
