#include "services/returns/Gstr3BComputation.h"

#include "base/AppError.h"
#include "services/returns/Gstr2Computation.h"
#include "services/returns/ReturnBook.h"
#include "services/returns/ReturnPeriods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using test::ReturnBook;
using Book = test::ReturnBook;

ReturnPeriod mayOf2024() { return ReturnPeriods::month(ReturnBook::kCompany, ReturnBook::kYear, 2024, 5); }


// Credit set off in the order of the law: payable, credit, then the expected cash and the
// credit used against each head.
TEST(Gstr3BSetOffTest, CreditIsSetOffInTheOrderOfTheLaw) {
    struct Case {
        const char* what;
        TaxHeads payable, credit, cash, utilised;
    };
    const std::vector<Case> cases = {
        {"IGST credit pays IGST, then CGST, then SGST; CGST credit never pays SGST",
         {10000, 5000, 5000, 0}, {16000, 2000, 2000, 0}, {0, 0, 2000, 0}, {10000, 5000, 3000, 0}},
        {"what IGST credit leaves of CGST is paid by CGST credit",
         {100, 100, 100, 0}, {150, 130, 20, 0}, {0, 0, 80, 0}, {100, 100, 20, 0}},
        {"CGST and SGST credit left over pay IGST",
         {500, 100, 100, 0}, {200, 300, 10, 0}, {100, 0, 90, 0}, {400, 100, 10, 0}},
        {"SGST credit pays IGST once SGST is paid",
         {1000, 0, 50, 0}, {0, 0, 650, 0}, {400, 0, 0, 0}, {600, 0, 50, 0}},
        {"cess credit pays only cess", {0, 0, 0, 50}, {0, 0, 0, 80}, {0, 0, 0, 0}, {0, 0, 0, 50}},
        {"cess is never paid by GST credit", {0, 0, 0, 50}, {100, 100, 100, 0}, {0, 0, 0, 50}, {0, 0, 0, 0}},
        {"a negative credit is paid back in cash on its head", {100, 0, 0, 0}, {-40, 0, 0, 0}, {140, 0, 0, 0},
         {0, 0, 0, 0}},
        {"returns beyond purchases add to the cash, credit of other heads still set off",
         {0, 9000, 9000, 0}, {0, -4500, -4500, 0}, {0, 13500, 13500, 0}, {0, 0, 0, 0}},
        {"more credit than tax leaves no cash", {100, 100, 100, 0}, {1000, 1000, 1000, 0}, {0, 0, 0, 0},
         {100, 100, 100, 0}},
    };
    for (const Case& item : cases) {
        TaxHeads utilised, cash;
        Gstr3BComputation::setOff(item.payable, item.credit, utilised, cash);
        EXPECT_EQ(cash, item.cash) << item.what;
        EXPECT_EQ(utilised, item.utilised) << item.what;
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
