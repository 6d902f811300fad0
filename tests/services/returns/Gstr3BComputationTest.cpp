#include "services/returns/Gstr3BComputation.h"

#include "base/AppError.h"
#include "base/LocalTime.h"
#include "db/reports/LedgerSummaries.h"
#include "db/returns/TaxMonthTotals.h"
#include "services/returns/CreditSetOff.h"
#include "services/returns/Gstr2Computation.h"
#include "services/returns/LeastLawfulCash.h"
#include "services/returns/ReturnBook.h"
#include "services/returns/ReturnPeriods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace qv {
namespace {

using test::ReturnBook;
using Book = test::ReturnBook;

ReturnPeriod mayOf2024() { return ReturnPeriods::month(ReturnBook::kCompany, ReturnBook::kYear, 2024, 5); }


// Credit set off for the least cash the law allows: payable, credit, then the expected cash,
// the credit used against each head's tax and the credit left to carry.
TEST(CreditSetOffTest, PaysTheLeastCashTheLawAllows) {
    struct Case {
        const char* what;
        TaxHeads payable, credit, cash, utilised, left;
    };
    const std::vector<Case> cases = {
        {"IGST credit left after IGST covers what CGST and SGST credit cannot",
         {10000, 5000, 5000, 0}, {16000, 2000, 2000, 0}, {0, 0, 0, 0}, {10000, 5000, 5000, 0}, {0, 0, 0, 0}},
        {"IGST credit is split between CGST and SGST, not spent on CGST alone",
         {0, 9000, 9000, 0}, {9000, 4500, 4500, 0}, {0, 0, 0, 0}, {0, 9000, 9000, 0}, {0, 0, 0, 0}},
        {"IGST credit goes to the head short of its own credit",
         {100, 100, 100, 0}, {150, 130, 20, 0}, {0, 0, 30, 0}, {100, 100, 70, 0}, {0, 30, 0, 0}},
        {"IGST credit is used up before CGST and SGST credit, leaving their own credit even", {0, 100, 100, 0},
         {150, 100, 100, 0}, {0, 0, 0, 0}, {0, 100, 100, 0}, {0, 75, 75, 0}},
        {"the rest of IGST credit goes where it leaves CGST and SGST credit even", {0, 100, 100, 0},
         {100, 150, 50, 0}, {0, 0, 0, 0}, {0, 100, 100, 0}, {0, 50, 50, 0}},
        {"SGST credit left over never pays CGST", {0, 100, 0, 0}, {0, 0, 100, 0}, {0, 100, 0, 0},
         {0, 0, 0, 0}, {0, 0, 100, 0}},
        {"CGST credit left over never pays SGST", {0, 0, 100, 0}, {0, 100, 0, 0}, {0, 0, 100, 0},
         {0, 0, 0, 0}, {0, 100, 0, 0}},
        {"CGST and SGST credit left over pay IGST",
         {500, 100, 100, 0}, {200, 300, 10, 0}, {100, 0, 90, 0}, {400, 100, 10, 0}, {0, 0, 0, 0}},
        {"IGST credit pays IGST before anything else", {100, 0, 100, 0}, {100, 100, 0, 0}, {0, 0, 100, 0},
         {100, 0, 0, 0}, {0, 100, 0, 0}},
        {"cess credit pays only cess", {0, 0, 0, 50}, {0, 0, 0, 80}, {0, 0, 0, 0}, {0, 0, 0, 50}, {0, 0, 0, 30}},
        {"cess is never paid by GST credit", {0, 0, 0, 50}, {100, 100, 100, 0}, {0, 0, 0, 50}, {0, 0, 0, 0},
         {100, 100, 100, 0}},
        {"a negative credit is paid back in cash on its head", {100, 0, 0, 0}, {-40, 0, 0, 0}, {140, 0, 0, 0},
         {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"returns beyond purchases add to the cash", {0, 9000, 9000, 0}, {0, -4500, -4500, 0},
         {0, 13500, 13500, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"more credit than tax leaves no cash", {100, 100, 100, 0}, {1000, 1000, 1000, 0}, {0, 0, 0, 0},
         {100, 100, 100, 0}, {700, 1000, 1000, 0}},
    };
    for (const Case& item : cases) {
        const CreditSetOff::Result result = CreditSetOff::of(item.payable, item.credit);
        EXPECT_EQ(result.cash, item.cash) << item.what;
        EXPECT_EQ(result.utilised, item.utilised) << item.what;
        EXPECT_EQ(result.left, item.left) << item.what;
        EXPECT_EQ(result.cash.total(), test::LeastLawfulCash::of(item.payable, item.credit)) << item.what;
    }
}

// Negative liability earlier months left, set off by hand: it lowers its own head's tax before
// any credit is touched, never another head's, and what no tax absorbs is carried on with what a
// head's own notes take below zero. Payable, credit and negative liability, then the cash, the
// credit used against each head, the credit and the negative liability left, and the negative
// liability used.
TEST(CreditSetOffTest, NegativeLiabilityWorkedByHand) {
    struct Case {
        const char* what;
        TaxHeads payable, credit, liability, cash, utilised, left, liabilityLeft, liabilityUsed;
    };
    const std::vector<Case> cases = {
        {"CGST and SGST 9,000 less 4,500 each leave 4,500, of which credit pays 2,000",
         {0, 9000, 9000, 0}, {0, 2000, 2000, 0}, {0, 4500, 4500, 0}, {0, 2500, 2500, 0}, {0, 2000, 2000, 0},
         {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 4500, 4500, 0}},
        {"IGST credit pays only what is left after the negative liability, and the rest is kept",
         {0, 9000, 9000, 0}, {18000, 0, 0, 0}, {0, 4500, 4500, 0}, {0, 0, 0, 0}, {0, 4500, 4500, 0},
         {9000, 0, 0, 0}, {0, 0, 0, 0}, {0, 4500, 4500, 0}},
        {"CGST and SGST negative liability never lowers IGST", {9000, 0, 0, 0}, {0, 0, 0, 0}, {0, 4500, 4500, 0},
         {9000, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 4500, 4500, 0}, {0, 0, 0, 0}},
        {"negative liability beyond the tax is carried on and the credit stays whole", {0, 3000, 3000, 0},
         {0, 1000, 1000, 0}, {0, 4500, 4500, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1000, 1000, 0},
         {0, 1500, 1500, 0}, {0, 3000, 3000, 0}},
        {"IGST tax of -2,000 joins the 1,000 brought in", {-2000, 5000, 5000, 0}, {0, 0, 0, 0}, {1000, 0, 0, 0},
         {0, 5000, 5000, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {3000, 0, 0, 0}, {0, 0, 0, 0}},
        {"returns beyond the CGST credit are CGST tax, which the negative liability lowers", {0, 0, 0, 0},
         {0, -1000, 0, 0}, {0, 600, 0, 0}, {0, 400, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
         {0, 600, 0, 0}},
    };
    for (const Case& item : cases) {
        const CreditSetOff::Result result = CreditSetOff::of(item.payable, item.credit, item.liability);
        EXPECT_EQ(result.cash, item.cash) << item.what;
        EXPECT_EQ(result.utilised, item.utilised) << item.what;
        EXPECT_EQ(result.left, item.left) << item.what;
        EXPECT_EQ(result.liabilityLeft, item.liabilityLeft) << item.what;
        EXPECT_EQ(result.liabilityUsed, item.liabilityUsed) << item.what;
    }
}

// On random months the set-off pays what trying every lawful allocation finds least, uses each
// credit only as far as it goes, and keeps IGST credit only when no CGST or SGST credit was used.
// A month's tax may net below zero on a head and earlier months may have left negative liability:
// it lowers only its own head's tax, and what no tax absorbs is carried on.
TEST(CreditSetOffTest, RandomMonthsPayTheLeastLawfulCash) {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::int64_t> small(-2, 6);
    const auto pick = [&] { return TaxHeads{small(random), small(random), small(random), small(random)}; };
    for (int round = 0; round < 600; ++round) {
        const TaxHeads payable = pick();
        const TaxHeads credit = pick();
        const TaxHeads liability = pick().floored();
        const CreditSetOff::Result result = CreditSetOff::of(payable, credit, liability);
        const auto text = [](const TaxHeads& heads) {
            return std::to_string(heads.igst) + "/" + std::to_string(heads.cgst) + "/" + std::to_string(heads.sgst) +
                   "/" + std::to_string(heads.cess);
        };
        const std::string seen =
            "payable " + text(payable) + " credit " + text(credit) + " negative liability " + text(liability);
        EXPECT_EQ(result.cash.total(), test::LeastLawfulCash::withLiability(payable, credit, liability)) << seen;
        EXPECT_EQ(test::LeastLawfulCash::of(payable, credit), test::LeastLawfulCash::byAllocations(payable, credit))
            << seen;
        TaxHeads accounted = result.used;
        accounted += result.left;
        EXPECT_EQ(accounted, credit.floored()) << seen;
        EXPECT_EQ(result.used.total(), result.utilised.total()) << seen;
        if (result.used.cgst + result.used.sgst > 0) {
            EXPECT_EQ(result.left.igst, 0) << seen;
        }
        // Each head's tax, what its credit gave back added, is paid by negative liability, credit
        // or cash; what nets below zero joins the negative liability carried on.
        TaxHeads tax = payable;
        tax += (TaxHeads{} - credit).floored();
        TaxHeads paid = result.cash;
        paid += result.utilised;
        paid += result.liabilityUsed;
        EXPECT_EQ(paid, tax.floored()) << seen;
        TaxHeads carried = liability - result.liabilityUsed;
        carried += (TaxHeads{} - tax).floored();
        EXPECT_EQ(result.liabilityLeft, carried) << seen;
    }
}

// Credit a month leaves unused pays the tax of the months after it, across 1 April, and the
// monthly summary the carried credit is read from follows every change to the documents.
class Gstr3BCarriedCreditTest : public ::testing::Test {
protected:
    ReturnBook book;

    Gstr3BCarriedCreditTest() {
        book.files.seedYear("fy25", ReturnBook::kCompany, LocalTime::at(2025, 4, 1), LocalTime::at(2026, 4, 1));
    }

    static ReturnBook::Doc dated(ReturnBook::Doc doc, int year, int month, const char* fyId = ReturnBook::kYear) {
        doc.date = LocalTime::at(year, month, 12, 10);
        doc.fyId = fyId;
        return doc;
    }
    static ReturnPeriod month(int year, int calendarMonth, const char* fyId = ReturnBook::kYear) {
        return ReturnPeriods::month(ReturnBook::kCompany, fyId, year, calendarMonth);
    }

    // The months with tax or credit, as the summary holds them (the triggers leave a month they
    // emptied as a row of zeros).
    std::vector<TaxMonthTotal> monthsWithTax() {
        std::vector<TaxMonthTotal> kept;
        for (const TaxMonthTotal& total : TaxMonthTotals::before(book.files.db(), ReturnBook::kCompany, "9999-12")) {
            if (total != TaxMonthTotal{total.month}) kept.push_back(total);
        }
        return kept;
    }
    // A file opened by an older build has the summary filled from the books: the same months.
    void expectRefilledAlike(std::size_t months) {
        const std::vector<TaxMonthTotal> kept = monthsWithTax();
        EXPECT_EQ(kept.size(), months);
        LedgerSummaries::rebuild(book.files.db());
        EXPECT_EQ(monthsWithTax(), kept);
    }
};

TEST_F(Gstr3BCarriedCreditTest, UnusedCreditPaysLaterMonths) {
    const std::string purchase = book.add(dated(ReturnBook::purchase({Book::line(100000)}), 2024, 11));
    book.add(dated(ReturnBook::sale({Book::line(100000)}), 2024, 12));

    const Gstr3BResult november = Gstr3BComputation::compute(book.company, month(2024, 11));
    EXPECT_EQ(november.creditBroughtForward, TaxHeads{});
    EXPECT_EQ(november.creditCarriedForward, (TaxHeads{0, 9000, 9000, 0}));
    const Gstr3BResult december = Gstr3BComputation::compute(book.company, month(2024, 12));
    EXPECT_EQ(december.creditBroughtForward, (TaxHeads{0, 9000, 9000, 0}));
    EXPECT_EQ(december.creditUsed, (TaxHeads{0, 9000, 9000, 0}));
    EXPECT_EQ(december.creditCarriedForward, TaxHeads{});
    EXPECT_EQ(december.cashPayable.total(), 0);

    // Both months as one span: set off month by month, brought forward that of November.
    const ReturnPeriod both{ReturnBook::kCompany, ReturnBook::kYear, month(2024, 11).fromMs, month(2024, 12).toMs};
    const Gstr3BResult span = Gstr3BComputation::compute(book.company, both);
    EXPECT_EQ(span.creditBroughtForward, TaxHeads{});
    EXPECT_EQ(span.creditUsed, (TaxHeads{0, 9000, 9000, 0}));
    EXPECT_EQ(span.cashPayable.total(), 0);

    // The purchase taken away (deleted, then a draft again) leaves December to pay in cash.
    book.files.db().execute("UPDATE invoice SET is_deleted = 1 WHERE doc_id = ?", Json::array({purchase}));
    EXPECT_EQ(Gstr3BComputation::compute(book.company, month(2024, 12)).cashPayable.total(), 18000);
    book.files.db().execute("UPDATE invoice SET is_deleted = 0, status = 'DRAFT' WHERE doc_id = ?",
                            Json::array({purchase}));
    EXPECT_EQ(Gstr3BComputation::compute(book.company, month(2024, 12)).cashPayable.total(), 18000);
    book.files.db().execute("UPDATE invoice SET status = 'POSTED', doc_date = ? WHERE doc_id = ?",
                            Json::array({LocalTime::at(2025, 1, 5), purchase}));
    EXPECT_EQ(Gstr3BComputation::compute(book.company, month(2024, 12)).cashPayable.total(), 18000);
    EXPECT_EQ(Gstr3BComputation::compute(book.company, month(2025, 2)).creditBroughtForward,
              (TaxHeads{0, 9000, 9000, 0}));

    expectRefilledAlike(2);
}

TEST_F(Gstr3BCarriedCreditTest, CreditCrossesTheFinancialYear) {
    book.add(dated(ReturnBook::purchase({Book::line(500000, 1800, true)}), 2025, 3));
    book.add(dated(ReturnBook::sale({Book::line(100000)}), 2025, 3));
    const std::string note = book.add(
        dated(ReturnBook::note("DEBIT_NOTE", "PURCHASE", {Book::line(100000, 1800, true)}, std::string("27AABS0001A1Z1")),
              2025, 4, "fy25"));
    book.add(dated(ReturnBook::sale({Book::line(200000)}, std::nullopt), 2025, 4, "fy25"));

    // March: IGST credit 90,000 pays CGST and SGST 9,000 each; 72,000 carried into April.
    const Gstr3BResult march = Gstr3BComputation::compute(book.company, month(2025, 3));
    EXPECT_EQ(march.cashPayable.total(), 0);
    EXPECT_EQ(march.creditCarriedForward, (TaxHeads{72000, 0, 0, 0}));
    // April: the return of 18,000 takes from it first; 54,000 pays 18,000 + 18,000.
    const Gstr3BResult april = Gstr3BComputation::compute(book.company, month(2025, 4, "fy25"));
    EXPECT_EQ(april.creditBroughtForward, (TaxHeads{72000, 0, 0, 0}));
    EXPECT_EQ(april.netItc, (TaxHeads{-18000, 0, 0, 0}));
    EXPECT_EQ(april.cashPayable.total(), 0);
    EXPECT_EQ(april.creditUsed, (TaxHeads{36000, 0, 0, 0}));
    EXPECT_EQ(april.creditCarriedForward, (TaxHeads{18000, 0, 0, 0}));

    // A sync pull that rewrites the note whole as a credit note counts it the other way.
    book.files.db().execute("INSERT OR REPLACE INTO credit_debit_note SELECT * FROM credit_debit_note WHERE doc_id = ?",
                            Json::array({note}));
    book.files.db().execute("UPDATE credit_debit_note SET doc_type = 'CREDIT_NOTE' WHERE doc_id = ?",
                            Json::array({note}));
    EXPECT_EQ(Gstr3BComputation::compute(book.company, month(2025, 5, "fy25")).creditBroughtForward,
              (TaxHeads{54000, 0, 0, 0}));
    expectRefilledAlike(2);
}

// An earlier month's exports are kept apart from its other supplies: July's credit note takes
// 3.1(a) 9,000 below zero beside an export's IGST of 9,000, and August uses what July carried.
// An edit that makes the export a sale at home takes that back, and a file opened by an older
// build has the same figures.
TEST_F(Gstr3BCarriedCreditTest, AnEarlierMonthsExportsAreKeptApartFromItsOtherSupplies) {
    const auto toKarnataka = [](std::int64_t taxable, int month) {
        return dated(ReturnBook::sale({Book::line(taxable, 1800, true)}, std::string(Book::kRegistered), "29"), 2024,
                     month);
    };
    ReturnBook::Doc june = toKarnataka(10'000'000, 6);
    june.number = "INV/JUN";
    book.add(june);
    const std::string exported =
        book.add(dated(ReturnBook::sale({Book::line(5'000'000, 1800, true)}, std::nullopt, "96"), 2024, 7));
    book.add(toKarnataka(5'000'000, 7));
    ReturnBook::Doc note = dated(
        ReturnBook::note("CREDIT_NOTE", "SALE", {Book::line(10'000'000, 1800, true)}, std::string(Book::kRegistered), "29"),
        2024, 7);
    note.reference = "INV/JUN";
    book.add(note);
    book.add(toKarnataka(5'000'000, 8));

    const auto expectAugust = [&](std::int64_t broughtForward, std::int64_t cash, const char* when) {
        const Gstr3BResult august = Gstr3BComputation::compute(book.company, month(2024, 8));
        EXPECT_EQ(august.negativeLiabilityBroughtForward, (TaxHeads{broughtForward, 0, 0, 0})) << when;
        EXPECT_EQ(august.cashPayable, (TaxHeads{cash, 0, 0, 0})) << when;
    };
    expectAugust(900'000, 0, "as posted");
    LedgerSummaries::rebuild(book.files.db());
    expectAugust(900'000, 0, "after the summaries are built again");
    book.files.db().execute("UPDATE invoice SET place_of_supply = '29' WHERE doc_id = ?", Json::array({exported}));
    expectAugust(0, 900'000, "once the export is a sale to Karnataka");
}

// Whether a credit note on a sale lowers tax follows its date and its invoice's, whichever is
// changed and however: a note on an invoice of 31 March 2024 lowers tax until the end of 30
// November 2024, one on an invoice of 1 April 2024 a year longer. An invoice of CGST 9,000 and a
// note of CGST 900 on it: the months hold CGST 8,100 while the note lowers tax and 9,000 when it
// came too late or is gone, each month as a summary filled afresh has it.
TEST_F(Gstr3BCarriedCreditTest, ACreditNoteLowersTaxOrNotAsItsDatesAndInvoiceAreChanged) {
    const std::int64_t lastOfMarch = LocalTime::at(2024, 4, 1) - 1;
    const std::int64_t firstOfApril = LocalTime::at(2024, 4, 1);
    const std::int64_t firstOfDecember = LocalTime::at(2024, 12, 1);
    const std::int64_t lastOfNovember = firstOfDecember - 1;
    const std::int64_t midDecember = LocalTime::at(2024, 12, 15);
    const std::int64_t midNovember = LocalTime::at(2024, 11, 15);
    const auto run = [](const char* sql, const Json& arguments = Json::array()) {
        return [sql, arguments](Database& db) { db.execute(sql, arguments); };
    };
    // A sync pull bringing the invoice whole again, dated as given.
    const auto pulledAgain = [](std::int64_t date) {
        return [date](Database& db) {
            db.execute("CREATE TEMP TABLE pulled AS SELECT * FROM invoice WHERE doc_id = 'INV-1'");
            db.execute("UPDATE pulled SET doc_date = ?", Json::array({date}));
            db.execute("INSERT OR REPLACE INTO invoice SELECT * FROM pulled");
            db.execute("DROP TABLE pulled");
        };
    };
    struct Case {
        const char* what;
        std::int64_t invoiceDate;
        std::int64_t noteDate;
        std::function<void(Database&)> change;  // the invoice is INV-1, the note CN-1
        std::int64_t cgst;
    };
    const std::vector<Case> cases = {
        {"dated on the last day of November", lastOfMarch, lastOfNovember, [](Database&) {}, 8'100},
        {"dated 1 December", lastOfMarch, firstOfDecember, [](Database&) {}, 9'000},
        {"dated 1 December on an invoice of 1 April", firstOfApril, firstOfDecember, [](Database&) {}, 8'100},
        {"moved back into November", lastOfMarch, midDecember,
         run("UPDATE credit_debit_note SET doc_date = ? WHERE doc_id = 'CN-1'", Json::array({lastOfNovember})), 8'100},
        {"moved on into December", lastOfMarch, midNovember,
         run("UPDATE credit_debit_note SET doc_date = ? WHERE doc_id = 'CN-1'", Json::array({firstOfDecember})), 9'000},
        {"its invoice moved on into April", lastOfMarch, midDecember,
         run("UPDATE invoice SET doc_date = ? WHERE doc_id = 'INV-1'", Json::array({firstOfApril})), 8'100},
        {"its invoice moved back into March", firstOfApril, midDecember,
         run("UPDATE invoice SET doc_date = ? WHERE doc_id = 'INV-1'", Json::array({lastOfMarch})), 9'000},
        {"its invoice pulled again, dated in April", lastOfMarch, midDecember, pulledAgain(firstOfApril), 8'100},
        {"its invoice pulled again, dated in March", firstOfApril, midDecember, pulledAgain(lastOfMarch), 9'000},
        {"its invoice gone and pulled again after it", lastOfMarch, midDecember,
         [](Database& db) {
             db.execute("CREATE TEMP TABLE pulled AS SELECT * FROM invoice WHERE doc_id = 'INV-1'");
             db.execute("DELETE FROM invoice WHERE doc_id = 'INV-1'");
             db.execute("INSERT INTO invoice SELECT * FROM pulled");
             db.execute("DROP TABLE pulled");
         },
         9'000},
        {"a late note deleted", lastOfMarch, midDecember,
         run("UPDATE credit_debit_note SET is_deleted = 1 WHERE doc_id = 'CN-1'"), 9'000},
        {"a late note removed", lastOfMarch, midDecember, run("DELETE FROM credit_debit_note WHERE doc_id = 'CN-1'"),
         9'000},
        {"a late note made a draft again", lastOfMarch, midDecember,
         run("UPDATE credit_debit_note SET status = 'DRAFT' WHERE doc_id = 'CN-1'"), 9'000},
        {"a late note naming an invoice of 1 April instead", lastOfMarch, midDecember,
         [firstOfApril](Database& db) {
             db.execute("CREATE TEMP TABLE other AS SELECT * FROM invoice WHERE doc_id = 'INV-1'");
             db.execute("UPDATE other SET doc_id = 'INV-2', doc_number = 'INV/2', doc_date = ?, cgst_paise = 0,"
                        " sgst_paise = 0",
                        Json::array({firstOfApril}));
             db.execute("INSERT INTO invoice SELECT * FROM other");
             db.execute("DROP TABLE other");
             db.execute("UPDATE credit_debit_note SET reference_no = 'INV-2' WHERE doc_id = 'CN-1'");
         },
         8'100},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        ReturnBook fresh;
        ReturnBook::Doc invoice = ReturnBook::sale({Book::line(100'000)}, std::string(ReturnBook::kRegistered));
        invoice.id = "INV-1";
        invoice.date = item.invoiceDate;
        invoice.fyId = "fy23";
        fresh.add(invoice);
        ReturnBook::Doc note =
            ReturnBook::note("CREDIT_NOTE", "SALE", {Book::line(10'000)}, std::string(ReturnBook::kRegistered));
        note.id = "CN-1";
        note.reference = "INV-1";
        note.date = item.noteDate;
        fresh.add(note);
        item.change(fresh.files.db());

        // The months with tax, as the triggers keep them and as a summary filled afresh has them.
        const auto months = [&fresh] {
            std::vector<TaxMonthTotal> kept;
            for (const TaxMonthTotal& total : TaxMonthTotals::before(fresh.files.db(), ReturnBook::kCompany, "9999-12")) {
                if (total != TaxMonthTotal{total.month}) kept.push_back(total);
            }
            return kept;
        };
        const std::vector<TaxMonthTotal> kept = months();
        std::int64_t cgst = 0;
        for (const TaxMonthTotal& total : kept) cgst += total.output[1];
        EXPECT_EQ(cgst, item.cgst);
        LedgerSummaries::rebuild(fresh.files.db());
        EXPECT_EQ(months(), kept);
    }
}

TEST(Gstr3BComputationTest, EmptyPeriodIsAllZero) {
    ReturnBook book;
    const Gstr3BResult result = Gstr3BComputation::compute(book.company, mayOf2024());
    EXPECT_EQ(result.taxableOutward, TaxFigures{});
    EXPECT_TRUE(result.interStateUnregistered.empty());
    EXPECT_EQ(result.cashPayable.total(), 0);
}

TEST(Gstr3BComputationTest, CountsRegisteredNotesAndCarriesCess) {
    ReturnBook book;
    ReturnBook::Line cessed = Book::line(100000);
    cessed.cess = 12000;
    book.add(ReturnBook::sale({cessed}, "27AABCA0001A1ZW"));
    book.add(ReturnBook::note("CREDIT_NOTE", "SALE", {Book::line(10000)}, "27AABCA0001A1ZW"));
    const Gstr3BResult result = Gstr3BComputation::compute(book.company, mayOf2024());
    EXPECT_EQ(result.taxableOutward.taxable, 90000);
    EXPECT_EQ(result.taxableOutward.cgst, 9000 - 900);
    EXPECT_EQ(result.taxableOutward.cess, 12000);
    EXPECT_EQ(result.taxPayable.cess, 12000);
}

TEST(Gstr3BComputationTest, LargeInterStateUnregisteredSuppliesByPlaceOfSupply) {
    ReturnBook book;
    for (const char* place : {"29", "24", "29"}) {
        ReturnBook::Doc doc = ReturnBook::sale({Book::line(30'000'000, 1800, true)}, {}, place);
        book.add(doc);
    }
    const Gstr3BResult result = Gstr3BComputation::compute(book.company, mayOf2024());
    ASSERT_EQ(result.interStateUnregistered.size(), 2u);
    EXPECT_EQ(result.interStateUnregistered[0].placeOfSupply, "29");
    EXPECT_EQ(result.interStateUnregistered[0].unregistered, 60'000'000);
    EXPECT_EQ(result.interStateUnregistered[0].igst, 10'800'000);
    EXPECT_EQ(result.interStateUnregistered[1].composition, 0);
}

// A return to the supplier (debit note) takes its tax back; a supplier's credit note adds to the
// credit, as the supplier's ledger has them; the net credit is what the GST input ledger moved.
TEST(Gstr3BComputationTest, PurchaseNotesMoveTheCreditByTheirLedgerSign) {
    ReturnBook book;
    book.add(ReturnBook::purchase({Book::line(100000)}));
    book.add(ReturnBook::note("DEBIT_NOTE", "PURCHASE", {Book::line(10000)}, std::string("27AABS0001A1Z1")));
    book.add(ReturnBook::note("CREDIT_NOTE", "PURCHASE", {Book::line(20000)}, std::string("27AABS0001A1Z1")));
    const Gstr2Result inward = Gstr2Computation::compute(mayOf2024());
    EXPECT_EQ(inward.summary.figures.cgst, 9000 - 900 + 1800);
    EXPECT_EQ(inward.summary.reversedItc, 1800);
    EXPECT_EQ(inward.cdn.size(), 2u);
    const Gstr3BResult result = Gstr3BComputation::compute(book.company, mayOf2024());
    EXPECT_EQ(result.eligibleItc.cgst, 9000 + 1800);
    EXPECT_EQ(result.reversedItc.total(), 1800);
    EXPECT_EQ(result.netItc.cgst, inward.summary.figures.cgst);
}

TEST(Gstr3BComputationTest, NilRatedInwardCountsOnlyRegisteredPurchasesWhollyAtZero) {
    ReturnBook book;
    book.add(ReturnBook::purchase({Book::line(5000, 0), Book::line(3000, 0)}));
    book.add(ReturnBook::purchase({Book::line(5000, 0), Book::line(3000)}));
    book.add(ReturnBook::purchase({Book::line(7000, 0)}, std::nullopt));
    const Gstr3BResult result = Gstr3BComputation::compute(book.company, mayOf2024());
    EXPECT_EQ(result.nilRatedInward, 8000);
}

// GSTR-3B names the documents of either side that its two returns name, and refuses text where
// an amount belongs, as they do.
TEST(Gstr3BComputationTest, NamesOddDocumentsOfBothSidesAndRefusesTextAmounts) {
    ReturnBook book;
    ReturnBook::Line odd = Book::line(10000);
    odd.gstRate = 750;
    odd.unit = "Thingamajig";
    ReturnBook::Doc sale = ReturnBook::sale({Book::line(500), odd}, Book::kRegistered, "99");
    sale.number = "INV/7";
    book.add(sale);
    book.add(ReturnBook::sale({Book::line(800)}, Book::kRegistered));
    ReturnBook::Line box = Book::line(2000);
    box.unit = "Crate";
    ReturnBook::Doc bought = ReturnBook::purchase({box});
    bought.number = "PUR/2";
    book.add(bought);
    const Gstr3BResult result = Gstr3BComputation::compute(book.company, mayOf2024());
    EXPECT_THAT(result.problems, ::testing::ElementsAre("Document INV/7: unknown place of supply \"99\"",
                                                        "Document INV/7: unknown GST rate 7.50%",
                                                        "Document INV/7: unknown unit \"Thingamajig\"",
                                                        "Document PUR/2: unknown unit \"Crate\""));
    EXPECT_EQ(result.taxableOutward.taxable, 11300);

    // Text in an amount stops the return whether the line's rate and unit are known or not.
    for (const char* const spoil : {"UPDATE line_item SET sgst_paise = 'lots' WHERE unit = 'Crate'",
                                    "UPDATE line_item SET cess_paise = 'lots' WHERE taxable_amount_paise = 800"}) {
        book.files.db().execute("UPDATE line_item SET sgst_paise = 0, cess_paise = 0");
        book.files.db().execute(spoil);
        try {
            Gstr3BComputation::compute(book.company, mayOf2024());
            ADD_FAILURE() << "a return was made after " << spoil;
        } catch (const AppError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("\"lots\""));
        }
    }
}

}  // namespace
}  // namespace qv
