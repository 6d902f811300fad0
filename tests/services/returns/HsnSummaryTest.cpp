// The HSN summary has a row per code and unit wherever a return shows it: biscuits (1905) sold by
// the box and by the piece are never one quantity.
#include "domain/CommonUtil.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr1PortalJson.h"
#include "services/returns/Gstr9Computation.h"
#include "services/returns/PythonReader.h"
#include "services/returns/ReturnBook.h"
#include "services/returns/ReturnPeriods.h"
#include "services/returns/ReturnWorkbooks.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace qv {
namespace {

using Book = test::ReturnBook;

// Each sheet's rows as openpyxl reads them.
const char* const kHsnSheets = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print(json.dumps([[list(r) for r in s.iter_rows(values_only=True)] for s in book.worksheets]))
)";

// May: 2 Box and 6 Piece of 1905 with a computer (8471) to a registered buyer, 10 Box to a
// walk-in buyer beside 3 uncoded pieces, and 1 Box credited back. In order of code, then unit,
// which is not the order the lines came in.
struct Row {
    const char* hsn;
    const char* unit;
    const char* uqc;
    const char* quantity;
    std::int64_t taxable;
    std::int64_t cgst;  // as much SGST, no IGST or cess
};
const std::vector<Row> kRows = {
    {"1905", "Box", "BOX", "11", 20000 + 100000 - 10000, 1800 + 9000 - 900},
    {"1905", "Piece", "PCS", "6", 6000, 540},
    {"8471", "Piece", "PCS", "1", 100000, 9000},
};

class HsnSummaryTest : public ::testing::Test {
protected:
    Book book;
    QTemporaryDir dir;
    std::filesystem::path folder{dir.path().toStdString()};

    void SetUp() override {
        const auto line = [](const char* hsn, const char* quantity, const char* unit, std::int64_t taxable) {
            Book::Line made = Book::line(taxable);
            made.hsn = hsn ? std::optional<std::string>(hsn) : std::nullopt;
            made.quantity = quantity;
            made.unit = unit;
            return made;
        };
        Book::Doc registered = Book::sale({line("8471", "1", "Piece", 100000), line("1905", "6", "Piece", 6000),
                                           line("1905", "2", "Box", 20000)},
                                          Book::kRegistered);
        registered.date = Book::day(5, 3);
        book.add(registered);
        Book::Doc walkIn = Book::sale({line("1905", "10", "Box", 100000), line(nullptr, "3", "Piece", 5000)});
        walkIn.date = Book::day(5, 4);
        book.add(walkIn);
        Book::Doc credited = Book::note("CREDIT_NOTE", "SALE", {line("1905", "1", "Box", 10000)}, Book::kRegistered);
        credited.date = Book::day(5, 5);
        book.add(credited);
    }
    Gstr1Result may() const {
        return Gstr1Computation::compute(book.company, ReturnPeriods::month(Book::kCompany, Book::kYear, 2024, 5));
    }
    Gstr9Result year() const { return Gstr9Computation::compute(book.company, 2024, Book::kYear); }
    static Json sheetsOf(const std::filesystem::path& path) {
        return test::PythonReader::run(kHsnSheets, {QString::fromStdString(path.string())});
    }
    static void expectRows(const std::vector<HsnEntry>& entries) {
        ASSERT_GE(entries.size(), kRows.size());
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            const Row& row = kRows[i];
            const HsnEntry& entry = entries[i];
            SCOPED_TRACE(std::string(row.hsn) + " " + row.unit);
            EXPECT_EQ(entry.hsn, row.hsn);
            EXPECT_EQ(entry.unit, row.unit);
            EXPECT_EQ(entry.quantity.toString(), row.quantity);
            EXPECT_EQ(entry.figures, (TaxFigures{row.taxable, row.cgst, row.cgst, 0, 0}));
        }
    }
};

TEST_F(HsnSummaryTest, ReturnAndPortalFileHaveARowPerCodeAndUnit) {
    const Gstr1Result result = may();
    ASSERT_EQ(result.hsn.size(), kRows.size());
    expectRows(result.hsn);

    // The portal takes a code more than once, each time with another unit.
    const Json rows = Json::parse(Gstr1PortalJson::text(result, book.company)).at("hsn").at("data");
    ASSERT_EQ(rows.size(), kRows.size());
    std::int64_t filedTaxable = 0;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(std::string(row.hsn) + " " + row.unit);
        const std::string taxable = CommonUtil::paiseToRupees(row.taxable);
        EXPECT_EQ(rows[i]["num"], static_cast<int>(i) + 1);
        EXPECT_EQ(rows[i]["hsn_sc"], row.hsn);
        EXPECT_EQ(rows[i]["uqc"], row.uqc);
        EXPECT_EQ(rows[i]["qty"], row.quantity);
        EXPECT_EQ(rows[i]["txval"], taxable);
        EXPECT_EQ(rows[i]["camt"], CommonUtil::paiseToRupees(row.cgst));
        EXPECT_EQ(rows[i]["val"], CommonUtil::paiseToRupees(row.taxable + 2 * row.cgst));
        filedTaxable += row.taxable;
    }
    // The rows still add up to the return's coded lines.
    EXPECT_EQ(filedTaxable, result.summary.totalTaxable - 5000);
}

TEST_F(HsnSummaryTest, AnnualReturnHasARowPerCodeAndUnitAndTheUncodedLinesLast) {
    const Gstr9Result result = year();
    ASSERT_EQ(result.partVI.size(), kRows.size() + 1);
    expectRows(result.partVI);
    const HsnEntry& uncoded = result.partVI.back();
    EXPECT_EQ(uncoded.hsn, "");
    EXPECT_EQ(uncoded.unit, "");
    EXPECT_EQ(uncoded.figures.taxable, 5000);
}

TEST_F(HsnSummaryTest, WorkbooksReadBackARowPerCodeAndUnit) {
    QV_REQUIRE_READER(test::PythonReader::has("openpyxl"), "openpyxl");
    const Json outward = sheetsOf(ReturnWorkbooks::writeGstr1(folder, may()));
    const Json& hsn = outward.at(8);
    ASSERT_EQ(hsn.size(), kRows.size() + 1);
    EXPECT_EQ(hsn[0][2], "UQC");
    const Json annual = sheetsOf(ReturnWorkbooks::writeGstr9(folder, year()));
    const Json& partVI = annual.at(5);
    ASSERT_EQ(partVI.size(), kRows.size() + 2);
    EXPECT_EQ(partVI[0], Json::parse(R"(["HSN", "UQC", "Qty", "Taxable Value", "IGST", "CGST", "SGST", "Cess"])"));
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(std::string(row.hsn) + " " + row.unit);
        const double quantity = std::stod(row.quantity);
        const double taxable = static_cast<double>(row.taxable) / 100, tax = static_cast<double>(row.cgst) / 100;
        EXPECT_EQ(hsn[i + 1], (Json{row.hsn, nullptr, row.unit, quantity, taxable, 0, tax, tax, 0}));
        EXPECT_EQ(partVI[i + 1], (Json{row.hsn, row.unit, quantity, taxable, 0, tax, tax, 0}));
    }
    // The uncoded lines' row names neither a code nor a unit (an empty cell reads back as none).
    EXPECT_TRUE(partVI.back()[0].is_null() && partVI.back()[1].is_null()) << partVI.back();
}

}  // namespace
}  // namespace qv
