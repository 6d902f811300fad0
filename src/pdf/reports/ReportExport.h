#pragma once

#include "base/Json.h"
#include "services/reports/ReportDefinition.h"

#include <QString>

#include <vector>

namespace qv {

// A report screen's export: the workbook or the PDF of `rows`, named after the report's inputs
// and written into `folder`; returns the file's path. The file appears only when written whole;
// failures are AppErrors saying why.
class ReportExport {
public:
    static QString write(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows,
                         const Json& summary, bool pdf, const QString& folder);
};

}  // namespace qv
