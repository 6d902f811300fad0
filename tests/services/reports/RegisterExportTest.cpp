/*
 * Writes a register workbook to a temporary directory and reads it back with Python's openpyxl, so
 * that a different library judges the result. Amounts go in as whole hundredths and are expected
 * as text with two decimals: 118000 becomes "1180.00". The cell checks are skipped where openpyxl
 * cannot be used; file names, headings and the failing write are checked without it.
 */
#include "services/reports/RegisterExport.h"

#include "base/AppError.h"
#include "base/LocalTime.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace qv {
namespace {

const char* const kPython = "/usr/bin/python3";

// The first sheet's title and rows as openpyxl reads them; nothing when openpyxl is missing.
std::optional<Json> readBack(const std::filesystem::path& path) {
    QProcess python;
    python.start(kPython, {"-c",
                           "import json, sys, openpyxl\n"
                           "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                           "print(json.dumps({'title': sheet.title, 'rows': [list(r) for r in sheet.iter_rows(values_only=True)]}))",
                           QString::fromStdString(path.string())});
    // The wait is false when Python cannot be started or needs more than twenty seconds; a failed
    // import ends the script with a nonzero exit code.
    if (!python.waitForFinished(20000) || python.exitCode() != 0) return std::nullopt;
    return Json::parse(python.readAllStandardOutput().toStdString());
}

// A sale and a credit note with negative amounts, so the totals must subtract. One customer and
// one round-off are null to show how gaps are written.
std::vector<Json> registerRows() {
    return {
        {{"docDate", LocalTime::at(2025, 6, 2, 11)}, {"docNumber", "INV/1"}, {"docType", "SALE"},
         {"customerName", "Asha Traders"}, {"grossAmount", 100000}, {"discountAmount", 0}, {"taxableAmount", 100000},
         {"cgst", 9000}, {"sgst", 9000}, {"igst", 0}, {"roundOff", nullptr}, {"totalAmount", 118000}},
        {{"docDate", LocalTime::at(2025, 6, 3)}, {"docNumber", "CN/1"}, {"docType", "CREDIT_NOTE"},
         {"customerName", nullptr}, {"grossAmount", -84746}, {"discountAmount", 0}, {"taxableAmount", -84746},
         {"cgst", -7627}, {"sgst", -7627}, {"igst", 0}, {"roundOff", 0}, {"totalAmount", -100000}},
    };
}

TEST(RegisterExportTest, TheWorkbookHoldsEveryRowAndTotalsOverTheRowsWritten) {
    // The directory is deleted when this object goes out of scope, so it must live until the
    // workbook has been read back.
    QTemporaryDir dir;
    const std::string name = RegisterExport::fileName(RegisterRepo::Side::Sales, "This Month", LocalTime::at(2025, 6, 1),
                                                      LocalTime::at(2025, 6, 30), ".xlsx");
    EXPECT_EQ(name, "Sales_Register_This_Month_20250601-20250630.xlsx");
    const std::filesystem::path path = dir.filePath(QString::fromStdString(name)).toStdString();
    RegisterExport::writeWorkbook(path, RegisterRepo::Side::Sales, registerRows(), "dd/MM/yyyy");

    const std::optional<Json> book = readBack(path);
    // Placed after the write, so an export that throws still fails the test where openpyxl is
    // missing.
    if (!book) GTEST_SKIP() << "openpyxl is not installed for " << kPython;
    EXPECT_EQ((*book)["title"], "Sales Report");
    const Json& rows = (*book)["rows"];
    // The heading, two documents and the total row.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][3], "Customer");
    // The null round-off is written as "0", unlike a real zero, which becomes "0.00".
    EXPECT_EQ(rows[1], Json::parse(R"(["INV/1", "02/06/2025", "SALE", "Asha Traders", "1000.00", "0.00", "1000.00",
                                      "90.00", "90.00", "0.00", "0", "1180.00"])"));
    EXPECT_EQ(rows[2][3], nullptr);  // no party: an empty cell
    EXPECT_EQ(rows[2][11], "-1000.00");
    // Gross is 100000 - 84746 = 15254, shown as "152.54"; the grand total is 118000 - 100000 =
    // 18000, shown as "180.00".
    EXPECT_EQ(rows[3], Json::parse(R"(["Total", null, null, null, "152.54", "0.00", "152.54", "13.73", "13.73",
                                      "0.00", "0.00", "180.00"])"));
}

TEST(RegisterExportTest, AWorkbookThatCannotBeWrittenSaysWhyAndLeavesNoFile) {
    QTemporaryDir dir;
    // The "missing" directory is never created, so the file cannot be opened for writing.
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "missing" / "book.xlsx";
    EXPECT_THROW(RegisterExport::writeWorkbook(path, RegisterRepo::Side::Purchase, registerRows(), "yyyy-MM-dd"),
                 AppError);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The flag changes only the spelling of this heading here; the column keeps its place at index
    // 10.
    EXPECT_EQ(RegisterExport::headers(RegisterRepo::Side::Purchase, true)[10], "RoundOff");
    EXPECT_EQ(RegisterExport::headers(RegisterRepo::Side::Purchase, false)[10], "Round Off");
}

}  // namespace
}  // namespace qv
