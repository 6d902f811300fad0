/*
 * Checks the annual return computed for a company and a start year, each test filling its own book
 * of sales, purchases and notes and then reading the parts of the result. The cases fix which
 * dates belong to a year, which later notes amend it, and how tax carried between months changes
 * what was payable. Amounts are in paise and rates in hundredths of a percent. Positional
 * initialisers differ: TaxFigures runs taxable, CGST, SGST, IGST, cess, while TaxHeads runs IGST,
 * CGST, SGST, cess.
 */
#include "services/returns/Gstr9Computation.h"

#include "services/returns/Gstr3BComputation.h"
#include "services/returns/ReturnBook.h"
#include "services/returns/ReturnPeriods.h"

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
    // One millisecond before 1 April 2025 is the last instant of the year; the next sale sits on
    // the first instant outside it.
    book.add(datedSale(LocalTime::at(2025, 4, 1) - 1, 2000));
    book.add(datedSale(LocalTime::at(2025, 4, 1), 4000));
    const Gstr9Result result = Gstr9Computation::compute(book.company, 2024, Book::kYear);
    // The amounts 1000, 2000 and 4000 make each possible sum name the sales it holds: 3000 is the
    // first two, and 7000 would mean the April 2025 sale was let in.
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
    // The taxable amounts differ from row to row, so a note wrongly taken in or left out changes a
    // total. The window for 2024 closes with 30 November 2025, hence one note at 1 December less a
    // millisecond and one at 1 December itself. "D1" names the first sale added, the one of
    // October 2023.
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
        // The financial year follows the note's own date, not its invoice's: the note of 5 April
        // 2025 on a March 2025 invoice goes under the next year.
        doc.fyId = note.date >= LocalTime::at(2025, 4, 1) ? Book::kNextYear : Book::kYear;
        doc.reference = note.reference;
        doc.deleted = note.deleted;
        book.add(doc);
    }
    TaxFigures credit, debit;
    std::int64_t reversed = 0;
    for (const Note& note : notes) {
        if (!note.inPartV) continue;
        // Each taxable is a multiple of 100, so the whole-number division loses nothing: 300 gives
        // 27 of CGST and 27 of SGST.
        const TaxFigures figures{note.taxable, note.taxable * 9 / 100, note.taxable * 9 / 100, 0, 0};
        // A purchase return counts only through its tax, as credit given back: 2000 gives 180 +
        // 180 = 360.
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
    // The June 2024 note falls in the window of the 2023 year, April to November 2024; the other
    // notes are dated after it.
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
    // The date lies inside the window in which next year's notes amend the year, so these notes
    // land in part V and leave the other parts alone.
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
    // Part IV is the tax before credit, so it keeps all 12000 though the purchase brought 4000.
    // Credit reversed is one sum over the heads: 10000 returned gives 900 of CGST, 900 of SGST and
    // the 300 of cess.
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

// Part IV is the tax the year's twelve GSTR-3B returns asked: each month's tax less the negative
// liability it used, so part II's tax unless negative liability crosses the year's first or last
// day. Each book is sold to registered parties: in Maharashtra (CGST and SGST), in Karnataka or
// abroad (IGST).
TEST(Gstr9ComputationTest, PartIVIsWhatTheYearsMonthsAsked) {
    // The place picks the tax: "27" gives CGST and SGST, other places IGST, and "96" also drops
    // the buyer's GSTIN. The place is part of the number so that the two July 2024 sales stay
    // distinct.
    const auto sale = [](int year, int month, std::int64_t taxable, const char* place = "27") {
        const std::string at = place;
        Book::Doc doc = Book::sale({Book::line(taxable, 1800, at != "27")},
                                   at == "96" ? std::nullopt : std::optional<std::string>(Book::kRegistered), at);
        doc.date = LocalTime::at(year, month, 10, 10);
        doc.fyId = doc.date < LocalTime::at(2025, 4, 1) ? Book::kYear : Book::kNextYear;
        doc.number = "INV/" + std::to_string(year) + "-" + std::to_string(month) + "/" + place;
        return doc;
    };
    // A credit note taking back `taxable` of the first sale of that month and place.
    const auto creditNote = [&](int year, int month, std::int64_t taxable, const Book::Doc& on) {
        // Built from a sale so that the place, rate and tax split match the invoice it takes back.
        // That invoice must have a place of supply, since it is dereferenced. The note's number
        // holds no place, which allows one note a month in a book.
        Book::Doc note = sale(year, month, taxable, on.placeOfSupply->c_str());
        note.table = "credit_debit_note";
        note.docType = "CREDIT_NOTE";
        note.baseDocType = "SALE";
        note.number = "CN/" + std::to_string(year) + "-" + std::to_string(month);
        note.reference = on.number;
        return note;
    };
    struct Case {
        const char* what;
        std::vector<Book::Doc> docs;
        int startYear;
        TaxHeads partIV;
        TaxHeads partIITax;
    };
    const Book::Doc november = sale(2024, 11, 25'000'000);
    const Book::Doc june = sale(2024, 6, 10'000'000, "29");
    const Book::Doc february = sale(2025, 2, 10'000'000);
    // The same documents serve both sides of the year's end. February asks 9,000 rupees a head,
    // March's note takes 9,000 back and April sells for 9,000 more. For 2024, part II nets to 0
    // but part IV stays 9,000; for 2025, part II is 9,000 and part IV is 0.
    const std::vector<Book::Doc> acrossApril = {february, creditNote(2025, 3, 10'000'000, february),
                                                sale(2025, 4, 10'000'000)};
    // In the second case June asks 18,000 rupees of IGST, July 9,000 for the export alone, and
    // August's 9,000 is met by the 9,000 July carried: 27,000 in all.
    const std::vector<Case> cases = {
        {"November pays 22,500 a head, December's notes carry 9,000 a head and January uses it",
         {november, creditNote(2024, 12, 10'000'000, november), sale(2025, 1, 10'000'000)},
         2024,
         {0, 2'250'000, 2'250'000, 0},
         {0, 2'250'000, 2'250'000, 0}},
        {"July's notes take 3.1(a) below zero beside an export, August uses what they carry",
         {june, sale(2024, 7, 5'000'000, "96"), sale(2024, 7, 5'000'000, "29"),
          creditNote(2024, 7, 10'000'000, june), sale(2024, 8, 5'000'000, "29")},
         2024,
         {2'700'000, 0, 0, 0},
         {2'700'000, 0, 0, 0}},
        {"March's notes carry 9,000 a head out of the year", acrossApril, 2024, {0, 900'000, 900'000, 0}, {}},
        {"April uses what March carried in", acrossApril, 2025, {}, {0, 900'000, 900'000, 0}},
    };
    for (const Case& item : cases) {
        Book book;
        for (const Book::Doc& doc : item.docs) book.add(doc);
        const char* fyId = item.startYear == 2024 ? Book::kYear : Book::kNextYear;
        const Gstr9Result result = Gstr9Computation::compute(book.company, item.startYear, fyId);
        EXPECT_EQ(result.partIV, item.partIV) << item.what;
        EXPECT_EQ(TaxHeads::of(result.partII), item.partIITax) << item.what;
        // The books hold no credit: the twelve returns paid part IV in cash.
        std::int64_t cash = 0;
        for (int month = 1; month <= 12; ++month) {
            // January to March belong to the second calendar year: with 2024 as the start, month 4
            // is April 2024 and month 3 is March 2025.
            const int year = month >= 4 ? item.startYear : item.startYear + 1;
            cash += Gstr3BComputation::compute(book.company, ReturnPeriods::month(Book::kCompany, fyId, year, month))
                        .cashPayable.total();
        }
        EXPECT_EQ(cash, item.partIV.total()) << item.what;
    }
}

// Part VI holds every line: those without an HSN code in a row of their own, after the codes.
TEST(Gstr9ComputationTest, LinesWithoutAnHsnCodeHaveTheirOwnRow) {
    Book book;
    // One line has no code and the other an empty one; both must fall into the same row, 1000 +
    // 500 with a quantity of 1 each.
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
