#pragma once

#include "base/Json.h"
#include "pdf/layout/PdfTable.h"

#include <QString>

#include <string>
#include <vector>

namespace qv {

// The meta rows of a stored e-way bill, below the document's own meta rows: a separator, the
// number, then the validity and transport of a generated bill or the cancellation of a cancelled
// one. A value the row lacks prints as empty text, so a document never fails over its e-way bill.
class EwayBillRows {
public:
    static std::vector<PdfTable::Row> build(const Json& ewaybill, const QString& family, const std::string& datePattern);

    // "1" Road, "2" Rail, "3" Air, "4" Ship; anything else reads as road.
    static QString modeName(const std::string& mode);
};

}  // namespace qv
