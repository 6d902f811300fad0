/*
 * Writes GSTR-1, 2, 3B and 9 workbooks from small books and checks what a spreadsheet reader finds
 * in them. Each test stores its documents through ReturnBook, runs the computation, lets
 * ReturnWorkbooks write into a temporary folder, and has Python's openpyxl read the file back as
 * JSON. The checks therefore see titles, rows and cell types as stored in the file. Stored amounts
 * are in paise and sheet amounts in rupees, so 4000 is expected as 40. The last test stops a
 * writer midway and looks at the folder instead.
 */
#include "services/returns/ReturnWorkbooks.h"

#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr2Computation.h"
#include "services/returns/Gstr3BComputation.h"
#include "services/returns/Gstr9Computation.h"
#include "services/returns/PythonReader.h"
#include "services/returns/ReturnBook.h"
#include "services/returns/ReturnPeriods.h"
#include "services/workbooks/WorkbookCancelled.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace qv {
namespace {

using test::ReturnBook;
using Book = test::ReturnBook;

// Each sheet's title and rows as openpyxl reads them.
const char* const kWorkbookSheets = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print(json.dumps([{"title": s.title, "rows": [list(r) for r in s.iter_rows(values_only=True)]} for s in book.worksheets]))
)";

// Each test gets its own database and folder, so files of one test cannot be seen by another.
class ReturnWorkbooksTest : public ::testing::Test {
protected:
    ReturnBook book;
    // Must be declared before folder, which is built from its path. Its destructor removes the
    // directory with the workbooks in it.
    QTemporaryDir dir;
    std::filesystem::path folder{dir.path().toStdString()};

    void SetUp() override {
        QV_REQUIRE_READER(test::PythonReader::has("openpyxl"), "openpyxl");
    }
    ReturnPeriod may() const { return ReturnPeriods::month(ReturnBook::kCompany, ReturnBook::kYear, 2024, 5); }
    // Gives an array of sheets in workbook order, each with a title and rows. Row 0 is the header
    // on the tabular sheets, so their data starts at row 1, and an empty cell comes back as null.
    static Json read(const std::filesystem::path& path) {
        return test::PythonReader::run(kWorkbookSheets, {QString::fromStdString(path.string())});
    }
    static std::vector<std::string> titles(const Json& sheets) {
        std::vector<std::string> out;
        for (const Json& sheet : sheets) out.push_back(sheet["title"]);
        return out;
    }
};

TEST_F(ReturnWorkbooksTest, Gstr1SheetsPerSectionWithCreditNotesSigned) {
    book.add(ReturnBook::sale({Book::line(10000)}));
    ReturnBook::Doc credit = ReturnBook::note("CREDIT_NOTE", "SALE", {Book::line(4000)});
    credit.number = "CN/1";
    // Earlier than the sale's default 10 May although added after it: the B2CS check below expects
    // this note as the first data row.
    credit.date = LocalTime::at(2024, 5, 5, 9);
    book.add(credit);
    // A registered party sends this note to CDNR. Its line of 100 is left out of B2CS but counts
    // in the HSN sheet.
    book.add(ReturnBook::note("CREDIT_NOTE", "SALE", {Book::line(100)}, Book::kRegistered, "29"));
    const auto path = ReturnWorkbooks::writeGstr1(folder, Gstr1Computation::compute(book.company, may()));
    EXPECT_EQ(path.filename(), "GSTR1_2024-05-01_to_2024-05-31.xlsx");
    const Json sheets = read(path);
    EXPECT_EQ(titles(sheets), (std::vector<std::string>{"Summary", "B2B", "B2CL", "B2CS", "CDNR", "CDNUR", "Exports",
                                                        "NilRated", "HSN", "DocSummary"}));
    EXPECT_EQ(sheets[0]["rows"][1], Json::parse(R"(["Period From", "2024-05-01T00:00:00.000"])"));
    EXPECT_EQ(sheets[0]["rows"][2], Json::parse(R"(["Period To", "2024-05-31T23:59:59.999"])"));
    EXPECT_EQ(sheets[0]["rows"][3], Json::parse(R"(["Total Documents", 3])"));
    const Json& b2cs = sheets[3]["rows"];
    // The header, the note and the sale.
    ASSERT_EQ(b2cs.size(), 3u);
    // The note's 4000 with 720 of tax: the taxable value carries the minus sign, while tax and
    // total are expected without it.
    EXPECT_EQ(b2cs[1], Json::parse(R"(["CN/1", "05-05-2024", "Party CN/1", -40.0, 7.2, 47.2])"));
    const Json& cdnr = sheets[4]["rows"];
    ASSERT_EQ(cdnr.size(), 2u);
    EXPECT_EQ(cdnr[1][0], Book::kRegistered);
    EXPECT_TRUE(cdnr[1][4].is_null());  // no original invoice on record
    EXPECT_EQ(sheets[8]["rows"][1][3], -1);  // one sold, two credited
    // 10000 sold less 4000 and 100 credited leaves 5900 paise.
    EXPECT_EQ(sheets[8]["rows"][1][4], 59.0);  // amounts are numbers a spreadsheet adds up
    // Credit notes are counted as issued documents and not subtracted: one invoice and two notes
    // make 3.
    EXPECT_EQ(sheets[9]["rows"][4], Json::parse(R"(["Net Issued", 3])"));
}

TEST_F(ReturnWorkbooksTest, EmptyPeriodsGiveEverySheetWithItsHeader) {
    const Gstr1Result outward = Gstr1Computation::compute(book.company, may());
    const Gstr2Result inward = Gstr2Computation::compute(may());
    const Json gstr2 = read(ReturnWorkbooks::writeGstr2(folder, inward));
    EXPECT_EQ(titles(gstr2), (std::vector<std::string>{"Summary", "B2B", "B2BUR", "IMPG", "IMPS", "CDN", "HSN",
                                                       "ITC Summary"}));
    // The header alone, with no data row under it.
    EXPECT_EQ(gstr2[1]["rows"].size(), 1u);
    const Json gstr3b = read(ReturnWorkbooks::writeGstr3B(folder, Gstr3BComputation::from(outward, inward)));
    EXPECT_EQ(titles(gstr3b), (std::vector<std::string>{"3.1", "3.2", "4", "5", "6"}));
    EXPECT_EQ(gstr3b[1]["rows"].size(), 1u);
    // An empty month still shows figures of 0 and not blank cells.
    EXPECT_EQ(gstr3b[4]["rows"][9], Json::parse(R"(["Cash Payable", 0, 0, 0, 0, 0])"));
    const auto annual = ReturnWorkbooks::writeGstr9(folder, Gstr9Computation::compute(book.company, 2024, ReturnBook::kYear));
    EXPECT_EQ(annual.filename(), "GSTR9_FY_2024-2025.xlsx");
    const Json gstr9 = read(annual);
    EXPECT_EQ(titles(gstr9), (std::vector<std::string>{"Part I", "Part II", "Part III", "Part IV", "Part V", "Part VI"}));
    EXPECT_EQ(gstr9[0]["rows"][1], Json::parse(R"(["Financial Year", "FY 2024-2025"])"));
}

// Section 6 follows the month's credit: brought forward from April, used against May's tax and
// what is left carried on.
TEST_F(ReturnWorkbooksTest, Gstr3BPaymentSheetFollowsTheCarriedCredit) {
    ReturnBook::Doc bought = ReturnBook::purchase({Book::line(200000)});
    bought.date = Book::day(4, 20);
    book.add(bought);
    book.add(ReturnBook::sale({Book::line(100000)}));
    // compute() is used because it works out what April left; from() would need that handed in.
    // The sheet is copied out, since the array that read() returns is gone after this statement.
    const Json sheet = read(ReturnWorkbooks::writeGstr3B(folder, Gstr3BComputation::compute(book.company, may())))[4];
    // April's purchase of 200000 carries 36000 of tax, 180.00 rupees on each of CGST and SGST.
    // May's sale asks 90.00 on each, so half the credit is used and half goes on.
    const Json expected = Json::parse(R"([["Type", "IGST", "CGST", "SGST", "Cess", "Total"],
        ["Tax Payable", 0, 90, 90, 0, 180],
        ["Credit Brought Forward", 0, 180, 180, 0, 360],
        ["ITC Utilised", 0, 90, 90, 0, 180],
        ["Credit Used", 0, 90, 90, 0, 180],
        ["Credit Carried Forward", 0, 90, 90, 0, 180],
        ["Negative Liability Brought Forward", 0, 0, 0, 0, 0],
        ["Negative Liability Used", 0, 0, 0, 0, 0],
        ["Negative Liability Carried Forward", 0, 0, 0, 0, 0],
        ["Cash Payable", 0, 0, 0, 0, 0]])");
    EXPECT_EQ(sheet["rows"], expected);
}

// April's credit notes take its tax below zero: May's tax is lowered by that negative liability
// before its credit pays the rest, and what May's tax did not absorb is carried on.
TEST_F(ReturnWorkbooksTest, Gstr3BPaymentSheetFollowsTheNegativeLiability) {
    ReturnBook::Doc returned = ReturnBook::note("CREDIT_NOTE", "SALE", {Book::line(150000)}, Book::kRegistered);
    returned.date = Book::day(4, 20);
    book.add(returned);
    book.add(ReturnBook::sale({Book::line(100000)}));
    book.add(ReturnBook::purchase({Book::line(20000)}));
    const Json sheet = read(ReturnWorkbooks::writeGstr3B(folder, Gstr3BComputation::compute(book.company, may())))[4];
    // On each of CGST and SGST April's note leaves 135.00, May's sale asks 90.00 and May's
    // purchase gives 18.00 of credit. The 135.00 covers the 90.00 and leaves 45.00, so the 18.00
    // is carried on untouched.
    const Json expected = Json::parse(R"([["Type", "IGST", "CGST", "SGST", "Cess", "Total"],
        ["Tax Payable", 0, 90, 90, 0, 180],
        ["Credit Brought Forward", 0, 0, 0, 0, 0],
        ["ITC Utilised", 0, 0, 0, 0, 0],
        ["Credit Used", 0, 0, 0, 0, 0],
        ["Credit Carried Forward", 0, 18, 18, 0, 36],
        ["Negative Liability Brought Forward", 0, 135, 135, 0, 270],
        ["Negative Liability Used", 0, 90, 90, 0, 180],
        ["Negative Liability Carried Forward", 0, 45, 45, 0, 90],
        ["Cash Payable", 0, 0, 0, 0, 0]])");
    EXPECT_EQ(sheet["rows"], expected);
}

TEST_F(ReturnWorkbooksTest, CancelledExportLeavesNoFile) {
    for (int i = 0; i < 300; ++i) book.add(ReturnBook::sale({Book::line(1000 + i)}, Book::kRegistered));
    const Gstr1Result result = Gstr1Computation::compute(book.company, may());
    std::int64_t heard = 0;
    EXPECT_THROW(ReturnWorkbooks::writeGstr1(folder, result,
                                             [&](std::int64_t done, std::int64_t total) {
                                                 heard = done;
                                                 EXPECT_LE(done, total);
                                                 // Returning false asks the writer to stop, which
                                                 // must surface as WorkbookCancelled.
                                                 return false;
                                             }),
                 WorkbookCancelled);
    // Proves that the callback ran and had progress to report, so the export was stopped after it
    // had begun.
    EXPECT_GT(heard, 0);
    // Holds for any file name, so a partly written file left under another name would fail here
    // too.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace qv
