/*
 * Writes a workbook through libxlsxwriter into a temporary file that takes the target's name only
 * when finish() succeeds. The constructor opens the workbook with its first sheet, and the write
 * methods fill whichever sheet was added last. A non-null workbook pointer means the book is still
 * open; finish() clears it, and the destructor discards a book that was never finished.
 */
#include "services/workbooks/XlsxWriter.h"

#include "base/AppError.h"
#include "base/Uuid.h"

#include <xlsxwriter.h>

#include <cmath>

namespace qv {

struct XlsxWriter::Book {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* twoDecimals = nullptr;  // made with the first amount
};

namespace {

std::string xlsxWriterFailure(const std::filesystem::path& path, const std::string& reason) {
    return "Could not write " + path.string() + ": " + reason;
}

}  // namespace

XlsxWriter::XlsxWriter(std::filesystem::path path, const std::string& sheetName)
    : book_(std::make_unique<Book>()), path_(std::move(path)) {
    // Written beside the target and renamed at the end, so a failed export never leaves half a
    // file where the user expects a workbook, nor destroys the one already there.
    partPath_ = path_;
    // "report.xlsx" becomes something like "report.xlsx.1a2b3c4d.part"; the random part keeps two
    // exports to the same target from sharing a file.
    partPath_ += "." + Uuid::v4().substr(0, 8) + ".part";
    lxw_workbook_options options{};
    // The library then holds just the current row in memory, so rows must be written in ascending
    // order: a cell in an earlier row can no longer be added.
    options.constant_memory = LXW_TRUE;
    book_->workbook = workbook_new_opt(partPath_.string().c_str(), &options);
    if (!book_->workbook) throw AppError(xlsxWriterFailure(path_, "the workbook could not be created"));
    book_->sheet = workbook_add_worksheet(book_->workbook, sheetName.c_str());
    if (!book_->sheet) {
        throw AppError(xlsxWriterFailure(path_, "\"" + sheetName + "\" is not a valid sheet name"));
    }
}

void XlsxWriter::addSheet(const std::string& sheetName) {
    if (!book_->workbook) throw AppError(xlsxWriterFailure(path_, "the workbook was already written"));
    // Later writes go to this sheet, with rows counted from 0 again; the previous sheet is no
    // longer reachable from here.
    book_->sheet = workbook_add_worksheet(book_->workbook, sheetName.c_str());
    if (!book_->sheet) {
        throw AppError(xlsxWriterFailure(path_, "\"" + sheetName + "\" is not a valid sheet name"));
    }
}

XlsxWriter::~XlsxWriter() {
    if (!book_->workbook) return;
    // Closing is the only way to free the library's workbook; its file is not wanted.
    workbook_close(book_->workbook);
    // The error code overload is used because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove(partPath_, ignored);
}

void XlsxWriter::check(int code, int row, int column) const {
    if (code == LXW_NO_ERROR) return;
    // Positions are zero-based in the code and one-based in the message: row 0, column 2 reads
    // "cell (1, 3)".
    throw AppError(xlsxWriterFailure(path_, "cell (" + std::to_string(row + 1) + ", " + std::to_string(column + 1) +
                                                "): " + lxw_strerror(static_cast<lxw_error>(code))));
}

void XlsxWriter::writeText(int row, int column, const std::string& text) {
    if (text.empty()) return;
    check(worksheet_write_string(book_->sheet, row, static_cast<lxw_col_t>(column), text.c_str(), nullptr), row,
          column);
}

void XlsxWriter::writeNumber(int row, int column, double number, bool twoDecimals) {
    // A numeric cell has no way to hold infinity or NaN.
    if (!std::isfinite(number)) throw AppError(xlsxWriterFailure(path_, "a number is not finite"));
    lxw_format* format = nullptr;
    if (twoDecimals) {
        // Formats belong to the workbook, so one is made on first use and shared by the cells of
        // all sheets.
        if (!book_->twoDecimals) {
            book_->twoDecimals = workbook_add_format(book_->workbook);
            if (!book_->twoDecimals) throw AppError(xlsxWriterFailure(path_, "the number format could not be made"));
            format_set_num_format(book_->twoDecimals, "0.00");
        }
        format = book_->twoDecimals;
    }
    check(worksheet_write_number(book_->sheet, row, static_cast<lxw_col_t>(column), number, format), row, column);
}

// The index in the vector is the column, so an empty cell holds its place: a text, an empty cell
// and a number fill columns 0 and 2.
void XlsxWriter::writeRow(int row, const std::vector<XlsxCell>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int column = static_cast<int>(i);
        if (const auto* text = std::get_if<std::string>(&cells[i].value)) writeText(row, column, *text);
        if (const auto* number = std::get_if<double>(&cells[i].value)) {
            writeNumber(row, column, *number, cells[i].twoDecimals);
        }
    }
}

void XlsxWriter::finish() {
    if (!book_->workbook) throw AppError(xlsxWriterFailure(path_, "the workbook was already written"));
    const lxw_error closed = workbook_close(book_->workbook);
    // Cleared before the result is examined, because closing frees the workbook even when it
    // fails, and the destructor would otherwise close it again.
    book_->workbook = nullptr;
    std::error_code ec;
    if (closed != LXW_NO_ERROR) {
        std::filesystem::remove(partPath_, ec);
        throw AppError(xlsxWriterFailure(path_, lxw_strerror(closed)));
    }
    // Replaces an existing target. It comes after closing, which is when the library writes the
    // file.
    std::filesystem::rename(partPath_, path_, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(partPath_, ignored);
        throw AppError(xlsxWriterFailure(path_, ec.message()));
    }
}

}  // namespace qv
