/*
 * Feeds one workbook to the writer row by row: sheet() opens a sheet and writes its header, row()
 * adds data below it and counts towards the announced total, and finish() completes the file.
 */
#include "services/returns/ReturnSheets.h"

#include "base/AppError.h"
#include "base/LocalTime.h"
#include "services/workbooks/WorkbookCancelled.h"


namespace qv {

ReturnSheets::ReturnSheets(const std::filesystem::path& path, std::int64_t totalRows, Progress progress)
    : path_(path), total_(totalRows), progress_(std::move(progress)) {}

void ReturnSheets::sheet(const std::string& name, const std::vector<std::string>& header) {
    // The writer opens with its first sheet, so it is made when that sheet's name is known.
    if (writer_) {
        writer_->addSheet(name);
    } else {
        writer_.emplace(path_, name);
    }
    // Row numbers start again on each sheet, while done_ runs on across sheets and leaves the
    // headers out.
    row_ = 0;
    std::vector<XlsxCell> cells;
    for (const std::string& title : header) cells.push_back(XlsxCell::text(title));
    writer_->writeRow(row_++, cells);
}

void ReturnSheets::row(const std::vector<XlsxCell>& cells) {
    writer_->writeRow(row_++, cells);
    ++done_;
    // With 600 rows announced, the progress is called after rows 256, 512 and 600.
    if (progress_ && (done_ % 256 == 0 || done_ == total_) && !progress_(done_, total_)) throw WorkbookCancelled();
}

void ReturnSheets::finish() {
    if (!writer_) throw AppError("Could not write " + path_.string() + ": the workbook has no sheet");
    writer_->finish();
    // The answer is not read here: the file is already finished, so it is too late to cancel.
    if (progress_) progress_(total_, total_);
}

XlsxCell ReturnSheets::rupees(std::int64_t paise) { return XlsxCell::rupees(paise); }

XlsxCell ReturnSheets::text(const std::string& text) { return XlsxCell::text(text); }

XlsxCell ReturnSheets::number(double value) { return XlsxCell::number(value); }

std::string ReturnSheets::fileDate(std::int64_t ms) { return LocalTime::isoDate(ms); }

}  // namespace qv
