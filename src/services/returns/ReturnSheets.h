#pragma once

#include "services/workbooks/XlsxCell.h"
#include "services/workbooks/XlsxWriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// A return's workbook, sheet by sheet, through the workbook writer. The progress hears rows done
// of the rows announced; answering false stops the export with WorkbookCancelled. The file
// appears only when finish() succeeds, so a cancelled or failed export leaves no half file.
class ReturnSheets {
public:
    using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

    ReturnSheets(const std::filesystem::path& path, std::int64_t totalRows, Progress progress);

    void sheet(const std::string& name, const std::vector<std::string>& header);
    void row(const std::vector<XlsxCell>& cells);
    void finish();

    // Helpers for the cells every return writes.
    static XlsxCell rupees(std::int64_t paise);
    static XlsxCell text(const std::string& text);
    static XlsxCell number(double value);
    // "yyyy-MM-dd" of a period bound, for file names.
    static std::string fileDate(std::int64_t ms);

private:
    std::filesystem::path path_;
    std::optional<XlsxWriter> writer_;
    int row_ = 0;
    std::int64_t done_ = 0;
    std::int64_t total_;
    Progress progress_;
};

}  // namespace qv
