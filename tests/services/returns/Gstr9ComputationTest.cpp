#include "services/returns/Gstr9Computation.h"

#include "services/returns/ReturnBook.h"

#include <gtest/gtest.h>

#include <tuple>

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

// Part V holds the year's invoices as the next year's returns amended them, up to 30 November;
// never the year before's sales, which its own returns declared.
TEST(Gstr9ComputationTest, PartVHoldsTheNextYearsNotesOnTheYearsInvoices) {
    Book book;
    book.add(datedSale(LocalTime::at(2023, 10, 5), 10000));  // the year before: in no Part V of 2024
    const std::string may = book.add(datedSale(LocalTime::at(2024, 5, 10), 20000));
    Book::Doc marchSale = datedSale(LocalTime::at(2025, 3, 28), 40000);
    marchSale.number = "INV/MAR";
    const std::string march = book.add(marchSale);
    Book::Doc nextYearSale = datedSale(LocalTime::at(2025, 4, 2), 80000);
    nextYearSale.fyId = Book::kNextYear;
    const std::string nextYears = book.add(nextYearSale);
    Book::Doc bought = Book::purchase({Book::line(50000)});
    const std::string purchase = book.add(bought);

    struct Note {
        const char* what;
        const char* type;
        const char* side;
        std::int64_t date;
        std::string reference;
        std::int64_t taxable;
        bool inPartV;
        int deleted = 0;
    };
    const std::vector<Note> notes = {
        {"April credit note on a March invoice", "CREDIT_NOTE", "SALE", LocalTime::at(2025, 4, 5), march, 1000, true},
        {"debit note on the last day", "DEBIT_NOTE", "SALE", LocalTime::at(2025, 12, 1) - 1, may, 300, true},
        {"credit note after 30 November", "CREDIT_NOTE", "SALE", LocalTime::at(2025, 12, 1), may, 7000, false},
        {"credit note of the year itself", "CREDIT_NOTE", "SALE", LocalTime::at(2025, 3, 30), "INV/MAR", 5000, false},
        {"credit note on the next year's invoice", "CREDIT_NOTE", "SALE", LocalTime::at(2025, 5, 5), nextYears, 9000, false},
        {"return of the year's purchase", "DEBIT_NOTE", "PURCHASE", LocalTime::at(2025, 6, 5), purchase, 2000, true},
        {"credit note on the year before's sale", "CREDIT_NOTE", "SALE", LocalTime::at(2024, 6, 5), "D1", 600, false},
        {"deleted credit note", "CREDIT_NOTE", "SALE", LocalTime::at(2025, 4, 6), march, 3000, false, 1},
        {"deleted return of the year's purchase", "DEBIT_NOTE", "PURCHASE", LocalTime::at(2025, 6, 6), purchase, 4000,
         false, 1},
    };
    for (const Note& note : notes) {
        Book::Doc doc = Book::note(note.type, note.side, {Book::line(note.taxable)}, std::string(Book::kRegistered));
        doc.date = note.date;
        doc.fyId = note.date >= LocalTime::at(2025, 4, 1) ? Book::kNextYear : Book::kYear;
        doc.reference = note.reference;
        doc.deleted = note.deleted;
        book.add(doc);
    }
    TaxFigures credit, debit;
    std::int64_t reversed = 0;
    for (const Note& note : notes) {
        if (!note.inPartV) continue;
        const TaxFigures figures{note.taxable, note.taxable * 9 / 100, note.taxable * 9 / 100, 0, 0};
        if (std::string(note.side) == "PURCHASE") {
            reversed += figures.tax();
        } else {
            (std::string(note.type) == "CREDIT_NOTE" ? credit : debit) += figures;
        }
    }
    const Gstr9Result result = Gstr9Computation::compute(book.company, 2024, Book::kYear);
    EXPECT_EQ(result.partV.creditNotes, credit);
    EXPECT_EQ(result.partV.debitNotes, debit);
    EXPECT_EQ(result.partV.itcReversed, reversed);
    EXPECT_EQ(result.partV.itcAvailed, 0);
    // The year before has no notes of this year on its invoices but the one dated in this year.
    const Gstr9Result before = Gstr9Computation::compute(book.company, 2023, Book::kYear);
    EXPECT_EQ(before.partV.creditNotes.taxable, 600);
}

// Cess is a head of its own: a year's cess is in every part that carries the heads.
TEST(Gstr9ComputationTest, AYearsCessIsInEveryPartThatCarriesIt) {
    Book book;
    const auto cessed = [](std::int64_t taxable, std::int64_t cess) {
        Book::Line line = Book::line(taxable);
        line.cess = cess;
        return line;
    };
    Book::Doc sale = Book::sale({cessed(100000, 12000)}, Book::kRegistered);
    sale.number = "INV/CESS";
    const std::string invoice = book.add(sale);
    const std::string purchase = book.add(Book::purchase({cessed(50000, 4000)}));
    const auto nextYears = [&](const char* type, const char* side, const std::string& reference, std::int64_t cess) {
        Book::Doc note = Book::note(type, side, {cessed(10000, cess)}, std::string(Book::kRegistered));
        note.date = LocalTime::at(2025, 6, 10);
        note.fyId = Book::kNextYear;
        note.reference = reference;
        book.add(note);
    };
    nextYears("CREDIT_NOTE", "SALE", invoice, 1200);
    nextYears("DEBIT_NOTE", "SALE", invoice, 700);
    nextYears("DEBIT_NOTE", "PURCHASE", purchase, 300);
    const Gstr9Result result = Gstr9Computation::compute(book.company, 2024, Book::kYear);
    ASSERT_EQ(result.partVI.size(), 1u);
    const std::vector<std::tuple<const char*, std::int64_t, std::int64_t>> parts = {
        {"II outward supplies", result.partII.cess, 12000},
        {"III credit availed", result.partIII.cess, 4000},
        {"IV tax payable", result.partIV.cess, 12000},
        {"V credit notes", result.partV.creditNotes.cess, 1200},
        {"V debit notes", result.partV.debitNotes.cess, 700},
        {"V credit reversed", result.partV.itcReversed, 900 + 900 + 300},
        {"VI HSN summary", result.partVI[0].figures.cess, 12000},
    };
    for (const auto& [part, actual, expected] : parts) EXPECT_EQ(actual, expected) << part;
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
