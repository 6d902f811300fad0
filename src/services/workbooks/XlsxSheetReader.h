#pragma once

#include "services/workbooks/WorkbookRows.h"
#include "services/workbooks/XlsxReadLimits.h"

#include <QStringView>

#include <functional>
#include <string>
#include <vector>

namespace qv {

class XlsxStyles;
class XmlPartStream;

// Turns one worksheet part into its grid of values (see WorkbookRows). Texts come from the shared
// strings or the cell itself, formulas give their text (a formula with a text result its stored
// text), booleans true or false, numbers in a date or time format the date ("2024-06-10T00:00:00.000")
// or the time of day ("13:30:00"), other numbers an integer or a real. Stops with an AppError at
// the first thing it cannot read or that passes a limit, and with WorkbookCancelled when asked to.
class XlsxSheetReader {
public:
    XlsxSheetReader(const std::vector<std::string>& sharedStrings, const XlsxStyles& styles,
                    const XlsxReadLimits& limits, std::function<bool()> stopRequested);
    WorkbookRows read(XmlPartStream& part);

    // "B" gives 1; -1 when the reference does not start with column letters of a real sheet.
    static int columnOf(QStringView reference);
    // The value of a number cell as the grid holds it.
    static Json numberValue(const std::string& stored, int kind);

private:
    struct Cell;
    const std::vector<std::string>& sharedStrings_;
    const XlsxStyles& styles_;
    XlsxReadLimits limits_;
    std::function<bool()> stopRequested_;
    WorkbookRows rows_;
    int width_ = 0;
    std::int64_t storedCells_ = 0;

    void startRow(XmlPartStream& part, std::int64_t& row, std::int64_t& rowsSeen);
    void startCell(XmlPartStream& part, Cell& cell, std::int64_t row, int& column);
    void finishCell(XmlPartStream& part, const Cell& cell, std::int64_t row, int column);
    Json valueOf(XmlPartStream& part, const Cell& cell) const;
    WorkbookRows grid(XmlPartStream& part);
};

}  // namespace qv
