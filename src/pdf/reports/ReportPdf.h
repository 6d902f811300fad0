#pragma once

#include "base/Json.h"
#include "services/reports/ReportDefinition.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace qv {

// A book report's A4 PDF: its title, the lines its description gives (period, as-on date or
// party), its rows in its columns with the totals over the rows written, and the lines the
// statement closes with.
class ReportPdf {
public:
    static QByteArray write(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows,
                            const Json& summary, const std::string& datePattern);
};

}  // namespace qv
