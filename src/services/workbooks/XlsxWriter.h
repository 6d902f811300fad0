#pragma once

#include "services/workbooks/XlsxCell.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// Writes a workbook of one sheet, cell by cell or row by row; the only style is the two-decimal
// number format of amounts. Rows are streamed
// to a temporary file as they are written, so a sheet of any length costs little memory; they
// must therefore come in increasing order (a row may not be written again once a later one was).
// The file appears at `path` only when finish() succeeds, replacing any file of that name; a
// writer destroyed unfinished leaves nothing behind. Failures are AppErrors with a readable text.
class XlsxWriter {
public:
    XlsxWriter(std::filesystem::path path, const std::string& sheetName);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Starts a further sheet; the writes after it go there (rows counting from 0 again).
    void addSheet(const std::string& sheetName);

    // Rows and columns count from 0 (row 0 is the sheet's first row). An empty text leaves the
    // cell empty.
    void writeText(int row, int column, const std::string& text);
    void writeNumber(int row, int column, double number, bool twoDecimals = false);
    // The cells from column 0 on.
    void writeRow(int row, const std::vector<XlsxCell>& cells);
    // Writes the workbook to its path.
    void finish();

private:
    struct Book;
    std::unique_ptr<Book> book_;
    std::filesystem::path path_;
    std::filesystem::path partPath_;

    void check(int code, int row, int column) const;
};

}  // namespace qv
