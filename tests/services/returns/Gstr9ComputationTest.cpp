#include "services/returns/Gstr9Computation.h"

#include "services/returns/ReturnBook.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Book = test::ReturnBook;

Book::Doc datedSale(std::int64_t date, std::int64_t taxable) {
    Book::Doc doc = Book::sale({Book::line(taxable)}, Book::kRegistered);
    doc.date = date;
    return doc;
}

TEST(Gstr9ComputationTest, YearRunsFromAprilToTheLastMillisecondOfMarch) {
    Book book;
    book.add(datedSale(LocalTime::at(2024, 4, 1), 1000));
    book.add(datedSale(LocalTime::at(2025, 4, 1) - 1, 2000));
    book.add(datedSale(LocalTime::at(2025, 4, 1), 4000));
    const Gstr9Result result = Gstr9Computation::compute(book.company, 2024, Book::kYear);
    EXPECT_EQ(result.partII.taxable, 3000);
    EXPECT_EQ(result.partIV.cgst, 270);
    ASSERT_EQ(result.partVI.size(), 1u);
    EXPECT_EQ(result.partVI[0].quantity.toString(), "2");
    EXPECT_EQ(result.partI.financialYear, "FY 2024-2025");
}

TEST(Gstr9ComputationTest, PreviousYearSalesCountWhateverYearTheyAreFiledUnder) {
    Book book;
    book.add(datedSale(LocalTime::at(2023, 10, 5), 10000));
    Book::Doc cancelled = datedSale(LocalTime::at(2023, 11, 5), 50000);
    cancelled.cancelled = 1;
    book.add(cancelled);
    Book::Doc credit = Book::note("CREDIT_NOTE", "SALE", {Book::line(3000)});
    credit.date = LocalTime::at(2024, 1, 5);
    book.add(credit);
    book.company.gstin.reset();
    book.company.companyState.reset();
    const Gstr9Result result = Gstr9Computation::compute(book.company, 2024, Book::kYear);
    EXPECT_EQ(result.partV.previousFySupplies.taxable, 10000);
    EXPECT_EQ(result.partV.previousFySupplies.cgst, 900);
    EXPECT_EQ(result.partV.previousFyCreditNotes.taxable, 3000);
    EXPECT_EQ(result.partV.itcAvailedPreviousFy, 0);
    EXPECT_FALSE(result.partI.gstin.has_value());
    EXPECT_FALSE(result.partI.state.has_value());
    EXPECT_EQ(result.partII.taxable, 0);
}

// Part VI holds every line: those without an HSN code in a row of their own, after the codes.
TEST(Gstr9ComputationTest, LinesWithoutAnHsnCodeHaveTheirOwnRow) {
    Book book;
    Book::Line uncoded = Book::line(1000);
    uncoded.hsn.reset();
    Book::Line blank = Book::line(500);
    blank.hsn = std::string();
    book.add(Book::sale({Book::line(1000), uncoded, blank}, Book::kRegistered));
    const Gstr9Result result = Gstr9Computation::compute(book.company, 2024, Book::kYear);
    ASSERT_EQ(result.partVI.size(), 2u);
    EXPECT_EQ(result.partVI[0].hsn, "8471");
    EXPECT_EQ(result.partVI[1].hsn, "");
    EXPECT_EQ(result.partVI[1].figures.taxable, 1500);
    EXPECT_EQ(result.partVI[1].quantity.toString(), "2");
    EXPECT_EQ(result.partVI[0].figures.taxable + result.partVI[1].figures.taxable, result.partII.taxable);
}

}  // namespace
}  // namespace qv
