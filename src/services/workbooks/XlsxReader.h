#pragma once

#include "services/workbooks/WorkbookRows.h"
#include "services/workbooks/XlsxReadLimits.h"

#include <QByteArray>

#include <functional>
#include <string>

namespace qv {

// Reads the first sheet of an xlsx workbook from its bytes (see XlsxSheetReader for the values).
// Anything that is not a readable workbook, or is larger than the limits allow, fails with an
// AppError that says why; nothing in the file can make it crash or run without end.
// `stopRequested`, when given, is asked now and then and ends the read with WorkbookCancelled.
class XlsxReader {
public:
    static WorkbookRows readFirstSheet(const QByteArray& bytes, const XlsxReadLimits& limits = {},
                                       const std::function<bool()>& stopRequested = {});
    // The same for a file, refused by its size before it is read into memory.
    static WorkbookRows readFirstSheetOfFile(const std::string& path, const XlsxReadLimits& limits = {},
                                             const std::function<bool()>& stopRequested = {});
};

}  // namespace qv
