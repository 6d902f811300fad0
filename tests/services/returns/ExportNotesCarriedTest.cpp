// Later months set off the months before them from the monthly summaries, the exports' part of
// each month's tax kept apart. These tests hold the summaries to what each month's own return
// filed: a note on an export, a cancelled export or a credit note issued too late to lower tax
// must leave the same split between 3.1(a) and 3.1(b) there as in the month's return, or a false
// negative liability is carried (or a true one lost) and a later month asks the wrong cash.
#include "db/reports/LedgerSummaries.h"
#include "db/returns/TaxMonthTotals.h"
#include "db/returns/ZeroRatedMonthTotals.h"
#include "services/returns/Gstr3BComputation.h"
#include "services/returns/Gstr9Computation.h"
#include "services/returns/ReturnBook.h"
#include "services/returns/ReturnPeriods.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace qv {
namespace {

using Book = test::ReturnBook;

constexpr std::int64_t kTaxable = 50'000;  // IGST 9,000 at 18%

// The document dated on the day, in the year that holds it, numbered by its id.
Book::Doc dated(Book::Doc doc, int year, int month, int day, const std::string& id) {
    doc.date = LocalTime::at(year, month, day, 10);
    doc.fyId = LocalTime::at(year, month, day) < LocalTime::at(2024, 4, 1) ? "fy23" : Book::kYear;
    doc.id = id;
    doc.number = id;
    return doc;
}
std::optional<std::string> buyerIn(const char* place) {
    return std::string(place) == "96" ? std::nullopt : std::optional<std::string>(Book::kRegistered);
}
// `times` 50,000 at 18% IGST: to Karnataka (a registered buyer) or abroad ("96").
Book::Doc sale(int times, const char* place, int year, int month, int day, const std::string& id) {
    return dated(Book::sale({Book::line(times * kTaxable, 1800, true)}, buyerIn(place), place), year, month, day, id);
}
Book::Doc creditNote(int times, const char* place, const std::string& invoice, int year, int month, int day,
                     const std::string& id) {
    Book::Doc doc = dated(
        Book::note("CREDIT_NOTE", "SALE", {Book::line(times * kTaxable, 1800, true)}, buyerIn(place), place), year,
        month, day, id);
    doc.reference = invoice;
    return doc;
}

// One month's GSTR-3B, IGST only: the tax 3.1 shows, the cash, and the negative liability
// brought in and carried out.
struct MonthFigures {
    int year;
    int month;
    std::int64_t tax;
    std::int64_t cash;
    std::int64_t brought;
    std::int64_t carried;
};

struct Case {
    const char* what;
    std::vector<Book::Doc> documents;
    std::function<void(Database&)> change;
    // The months from November 2024 on, worked by hand; the others of 2024-25 ask nothing.
    std::vector<MonthFigures> months;
    std::int64_t partIV;  // GSTR-9 2024-25, IGST: what the twelve months paid, as no credit pays it
};

std::string headsText(const std::int64_t (&heads)[4]) {
    return std::to_string(heads[0]) + "/" + std::to_string(heads[1]) + "/" + std::to_string(heads[2]) + "/" +
           std::to_string(heads[3]);
}

// The summaries' months with figures, as the triggers keep them or a fill has them (the
// triggers leave a month they emptied as a row of zeros).
std::vector<std::string> summaries(Database& db) {
    std::vector<std::string> kept;
    for (const TaxMonthTotal& total : TaxMonthTotals::before(db, Book::kCompany, "9999-12")) {
        if (total != TaxMonthTotal{total.month}) {
            kept.push_back(total.month + " output " + headsText(total.output) + " input " + headsText(total.input));
        }
    }
    for (const ZeroRatedMonthTotal& total : ZeroRatedMonthTotals::before(db, Book::kCompany, "9999-12")) {
        if (total != ZeroRatedMonthTotal{total.month}) kept.push_back(total.month + " exports " + headsText(total.output));
    }
    return kept;
}

// The twelve returns of 2024-25 against the hand-worked months, each bringing forward what the
// month before carried, and the annual return's Part IV against the cash they asked.
void expectTheYear(Book& book, const Case& item, const char* when) {
    SCOPED_TRACE(when);
    std::int64_t cashOfMonths = 0;
    std::int64_t carriedBefore = 0;
    for (int index = 0; index < 12; ++index) {
        const int calendarMonth = (3 + index) % 12 + 1;
        const int year = calendarMonth >= 4 ? 2024 : 2025;
        const Gstr3BResult month =
            Gstr3BComputation::compute(book.company, ReturnPeriods::month(Book::kCompany, Book::kYear, year, calendarMonth));
        MonthFigures expected{year, calendarMonth, 0, 0, 0, 0};
        for (const MonthFigures& worked : item.months) {
            if (worked.year == year && worked.month == calendarMonth) expected = worked;
        }
        SCOPED_TRACE(std::to_string(year) + "-" + std::to_string(calendarMonth) + ": tax, cash, brought, carried");
        EXPECT_EQ(std::make_tuple(month.taxPayable.igst, month.cashPayable.igst,
                                  month.negativeLiabilityBroughtForward.igst, month.negativeLiabilityCarriedForward.igst),
                  std::make_tuple(expected.tax, expected.cash, expected.brought, expected.carried));
        EXPECT_EQ(month.negativeLiabilityBroughtForward.igst, carriedBefore);
        carriedBefore = month.negativeLiabilityCarriedForward.igst;
        cashOfMonths += month.cashPayable.total();
    }
    const Gstr9Result annual = Gstr9Computation::compute(book.company, 2024, Book::kYear);
    EXPECT_EQ(annual.partIV, (TaxHeads{item.partIV, 0, 0, 0}));
    EXPECT_EQ(cashOfMonths, item.partIV);
}

TEST(ExportNotesCarriedTest, LaterMonthsSplitAnEarlierMonthAsItsOwnReturnDid) {
    // In every case January 2025 sells 18,000 of IGST and February 9,000 to Karnataka.
    const Book::Doc january = sale(2, "29", 2025, 1, 10, "INV/JAN25");
    const Book::Doc february = sale(1, "29", 2025, 2, 10, "INV/FEB25");
    // An export of January 2024 (the year before) with IGST 9,000, and a note cancelling it issued
    // on 4 December 2024, after its last day of 30 November 2024: it lowers no tax anywhere.
    const Book::Doc oldExport = sale(1, "96", 2024, 1, 15, "EXP/JAN24");
    const Book::Doc lateNote = creditNote(1, "96", "EXP/JAN24", 2024, 12, 4, "CN/LATE");
    const auto none = [](Database&) {};
    const std::vector<Case> cases = {
        // December: 3.1(a) 9,000 and (b) nothing, so 9,000 in cash and nothing carried.
        {"a late note on an export",
         {oldExport, sale(1, "29", 2024, 12, 10, "INV/DEC"), lateNote, january, february},
         none,
         {{2024, 12, 9'000, 9'000, 0, 0}, {2025, 1, 18'000, 18'000, 0, 0}, {2025, 2, 9'000, 9'000, 0, 0}},
         36'000},
        // November pays 18,000. December: 3.1(a) is -18,000 (the note on November's sale), shown
        // as 0 and carried; (b) is the export's 9,000, paid in cash. January's 18,000 is all
        // lowered by what December carried.
        {"a late note beside an export and a note on a sale at home",
         {oldExport, sale(2, "29", 2024, 11, 10, "INV/NOV"), sale(1, "96", 2024, 12, 10, "EXP/DEC"),
          creditNote(2, "29", "INV/NOV", 2024, 12, 12, "CN/NOV"), lateNote, january, february},
         none,
         {{2024, 11, 18'000, 18'000, 0, 0},
          {2024, 12, 9'000, 9'000, 0, 18'000},
          {2025, 1, 18'000, 0, 18'000, 0},
          {2025, 2, 9'000, 9'000, 0, 0}},
         36'000},
        // The export and its note net to nothing in December: nothing to pay, nothing carried.
        {"an export credited in full in its own month",
         {sale(1, "96", 2024, 12, 10, "EXP/DEC"), creditNote(1, "96", "EXP/DEC", 2024, 12, 20, "CN/DEC"), january,
          february},
         none,
         {{2025, 1, 18'000, 18'000, 0, 0}, {2025, 2, 9'000, 9'000, 0, 0}},
         27'000},
        {"a cancelled export",
         {[] {
              Book::Doc cancelled = sale(1, "96", 2024, 12, 10, "EXP/DEC");
              cancelled.cancelled = 1;
              return cancelled;
          }(),
          january, february},
         none,
         {{2025, 1, 18'000, 18'000, 0, 0}, {2025, 2, 9'000, 9'000, 0, 0}},
         27'000},
        // Dated 30 November the note lowers November's 3.1(b) to -9,000, carried into December,
        // whose 9,000 it pays.
        {"the late note on an export dated back to 30 November",
         {oldExport, sale(1, "29", 2024, 12, 10, "INV/DEC"), lateNote, january, february},
         [](Database& db) {
             db.execute("UPDATE credit_debit_note SET doc_date = ? WHERE doc_id = 'CN/LATE'",
                        Json::array({LocalTime::at(2024, 12, 1) - 1}));
         },
         {{2024, 11, 0, 0, 0, 9'000},
          {2024, 12, 9'000, 0, 9'000, 0},
          {2025, 1, 18'000, 18'000, 0, 0},
          {2025, 2, 9'000, 9'000, 0, 0}},
         27'000},
        // As the second case, the late note now on a sale at home: December's 3.1(a) still nets
        // -18,000 and (b) 9,000, as the note gives its tax back to the supplies at home only.
        {"a late note on a sale at home beside an export and a note on another sale at home",
         {sale(1, "29", 2024, 1, 15, "INV/JAN24"), sale(2, "29", 2024, 11, 10, "INV/NOV"),
          sale(1, "96", 2024, 12, 10, "EXP/DEC"), creditNote(2, "29", "INV/NOV", 2024, 12, 12, "CN/NOV"),
          creditNote(1, "29", "INV/JAN24", 2024, 12, 4, "CN/LATE"), january, february},
         none,
         {{2024, 11, 18'000, 18'000, 0, 0},
          {2024, 12, 9'000, 9'000, 0, 18'000},
          {2025, 1, 18'000, 0, 18'000, 0},
          {2025, 2, 9'000, 9'000, 0, 0}},
         36'000},
        {"the late note's place of supply made Karnataka",
         {oldExport, sale(1, "29", 2024, 12, 10, "INV/DEC"), lateNote, january, february},
         [](Database& db) { db.execute("UPDATE credit_debit_note SET place_of_supply = '29' WHERE doc_id = 'CN/LATE'"); },
         {{2024, 12, 9'000, 9'000, 0, 0}, {2025, 1, 18'000, 18'000, 0, 0}, {2025, 2, 9'000, 9'000, 0, 0}},
         36'000},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        Book book;
        for (const Book::Doc& doc : item.documents) book.add(doc);
        item.change(book.files.db());
        expectTheYear(book, item, "as the triggers keep the summaries");

        // A file opened by an older build has its summaries filled from the books: the same.
        const auto kept = summaries(book.files.db());
        LedgerSummaries::rebuild(book.files.db());
        EXPECT_EQ(summaries(book.files.db()), kept);
        expectTheYear(book, item, "with the summaries filled afresh");
    }
}

}  // namespace
}  // namespace qv
