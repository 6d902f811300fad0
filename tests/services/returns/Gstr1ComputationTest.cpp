/*
 * Checks how a month's documents become a GSTR-1 return. Most tests fill a ReturnBook, have
 * Gstr1Computation read it back for May 2024, and compare the resulting tables, buckets and
 * document counts. Amounts are whole paise and rates hundredths of a percent, so 10000 is 100.00
 * rupees and 750 is 7.50%. The helpers build only the parts of a document a test cares about;
 * documents given no date are expected to fall in May.
 */
#include "services/returns/Gstr1Computation.h"

#include "base/AppError.h"
#include "services/returns/ReturnBook.h"
#include "services/returns/ReturnPeriods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using test::ReturnBook;
using Book = test::ReturnBook;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;


// GoogleTest builds the fixture anew for each test, so the book starts without the documents of
// the test before.
class Gstr1ComputationTest : public ::testing::Test {
protected:
    ReturnBook book;

    // Computes afresh from the book as it stands, so documents and changes to book.company must be
    // in place before the call.
    Gstr1Result may() {
        return Gstr1Computation::compute(book.company, ReturnPeriods::month(ReturnBook::kCompany, ReturnBook::kYear, 2024, 5));
    }
    // The rate stays at the default of ReturnBook::Line, 18% by the figures below (6000 taxable
    // gives 540 of CGST). The interState flag is not checked against the document's place of
    // supply, so the caller has to keep the two in step.
    static ReturnBook::Line taxed(std::int64_t taxable, bool interState = false) {
        ReturnBook::Line line;
        line.taxable = taxable;
        line.interState = interState;
        return line;
    }
    // The rate is set to 0 along with the category, as such a line bears no tax; the category then
    // picks the nil, exempt or non-GST bucket.
    static ReturnBook::Line ofCategory(const std::string& category, std::int64_t taxable) {
        ReturnBook::Line line;
        line.taxable = taxable;
        line.gstRate = 0;
        line.category = category;
        return line;
    }
};

// Which table each kind of document lands in.
TEST_F(Gstr1ComputationTest, RoutesEveryDocumentToItsTable) {
    struct Case {
        const char* what;
        ReturnBook::Doc doc;
        // Must be spelled as a key of the sizes map below. An unknown name would make the test
        // expect every table to be empty.
        const char* table;
        std::optional<ReturnBook::Doc> invoice = std::nullopt;  // the invoice a note names, of April
    };
    // Raises the document's total without touching its lines, so a case near the b2cl limit shows
    // that the payable amount decides and not the taxable value of 10000.
    auto withPayable = [](ReturnBook::Doc doc, std::int64_t payable) {
        doc.payable = payable;
        return doc;
    };
    // A sale of April, 3,00,000.00 rupees, and a credit note on it.
    auto largeSale = [](std::optional<std::string> gstin, const char* place) {
        // The company's own state is 27, so any other place makes the line inter-state.
        ReturnBook::Doc doc = ReturnBook::sale({taxed(10000, std::string(place) != "27")}, std::move(gstin), place);
        doc.payable = 30'000'000;
        doc.number = "INV/NAMED";
        // April keeps the invoice out of the May return: it is there to be looked up, and only the
        // note may show in a table.
        doc.date = ReturnBook::day(4, 10);
        return doc;
    };
    // The line's tax follows the note's own place, which in some cases differs on purpose from the
    // place of the invoice it names.
    auto creditNoteOn = [](std::optional<std::string> gstin, const char* place) {
        ReturnBook::Doc doc = ReturnBook::note("CREDIT_NOTE", "SALE", {taxed(1000, std::string(place) != "27")},
                                               std::move(gstin), place);
        // Has to equal the number largeSale gives its invoice, as this is the link between the
        // two.
        doc.reference = "INV/NAMED";
        return doc;
    };
    // The pairs around 25,000,000 paise pin the limit as exclusive: 2,50,000.00 rupees stays in
    // b2cs and one paisa more goes to b2cl. The case of 10,000,001 shows that a limit of 1,00,000
    // rupees is not applied to May 2024.
    const std::vector<Case> cases = {
        {"registered", ReturnBook::sale({taxed(10000)}, Book::kRegistered), "b2b"},
        {"unregistered intra-state, large", withPayable(ReturnBook::sale({taxed(10000)}), 90'000'000), "b2cs"},
        {"unregistered inter-state, 25,000,001", withPayable(ReturnBook::sale({taxed(10000, true)}, {}, "29"), 25'000'001), "b2cl"},
        {"unregistered inter-state, 25,000,000", withPayable(ReturnBook::sale({taxed(10000, true)}, {}, "29"), 25'000'000), "b2cs"},
        {"export to a registered party, all NIL", ReturnBook::sale({ofCategory("NIL", 5000)}, Book::kRegistered, "96"), "exports"},
        {"credit note, unregistered, large inter-state",
         withPayable(ReturnBook::note("CREDIT_NOTE", "SALE", {taxed(10000, true)}, {}, "29"), 90'000'000), "b2cs"},
        {"debit note, unregistered, large inter-state",
         withPayable(ReturnBook::note("DEBIT_NOTE", "SALE", {taxed(10000, true)}, {}, "29"), 25'000'001), "cdnur"},
        {"note to a party abroad, even one with a GSTIN", ReturnBook::note("DEBIT_NOTE", "SALE", {taxed(100)}, Book::kRegistered, "96"), "cdnur"},
        {"small credit note to a party abroad", ReturnBook::note("CREDIT_NOTE", "SALE", {taxed(100)}, {}, "96"), "cdnur"},
        {"unregistered inter-state, 10,000,001 in May 2024", withPayable(ReturnBook::sale({taxed(10000, true)}, {}, "29"), 10'000'001), "b2cs"},
        // A note goes where the invoice it names was filed: the invoice's place of supply and
        // party decide, not the note's.
        {"credit note in the state on a large inter-state invoice to an unregistered party",
         creditNoteOn({}, "27"), "cdnur", largeSale({}, "29")},
        {"credit note to another state on a large invoice in the state to an unregistered party",
         creditNoteOn({}, "29"), "b2cs", largeSale({}, "27")},
        {"credit note on a large inter-state invoice to an empty GSTIN", creditNoteOn(std::string(), "29"), "cdnur",
         largeSale(std::string(), "29")},
        {"credit note to a registered party on its large inter-state invoice",
         creditNoteOn(std::string(Book::kRegistered), "29"), "cdnr", largeSale(std::string(Book::kRegistered), "29")},
    };
    for (const Case& item : cases) {
        // A new book for each case, or the documents of earlier cases would add to the sizes.
        ReturnBook fresh;
        if (item.invoice) fresh.add(*item.invoice);
        fresh.add(item.doc);
        const Gstr1Result result = Gstr1Computation::compute(
            fresh.company, ReturnPeriods::month(ReturnBook::kCompany, ReturnBook::kYear, 2024, 5));
        const std::map<std::string, std::size_t> sizes = {
            {"b2b", result.b2b.size()},         {"b2cl", result.b2cl.size()}, {"b2cs", result.b2cs.size()},
            {"exports", result.exports.size()}, {"cdnr", result.cdnr.size()}, {"cdnur", result.cdnur.size()}};
        for (const auto& [table, size] : sizes) {
            // Checks all six tables, not just the expected one, so a document filed twice fails as
            // surely as one filed in the wrong place.
            EXPECT_EQ(size, table == item.table ? 1u : 0u) << item.what << " in " << table;
        }
    }
}

// A month without documents is a valid return: nothing throws and no problem is reported.
TEST_F(Gstr1ComputationTest, EmptyPeriodGivesEmptySections) {
    const Gstr1Result result = may();
    EXPECT_EQ(result.summary.totalDocuments, 0);
    EXPECT_THAT(result.b2b, IsEmpty());
    EXPECT_THAT(result.hsn, IsEmpty());
    EXPECT_THAT(result.nilRated(), IsEmpty());
    EXPECT_EQ(result.docSummary.netIssued(), 0);
    EXPECT_THAT(result.problems, IsEmpty());
}

TEST_F(Gstr1ComputationTest, CancelledInvoiceCountsOnlyAsADocument) {
    ReturnBook::Doc cancelled = ReturnBook::sale({taxed(10000)}, Book::kRegistered);
    cancelled.cancelled = 1;
    book.add(cancelled);
    const Gstr1Result result = may();
    EXPECT_EQ(result.summary.totalDocuments, 1);
    EXPECT_EQ(result.summary.totalTaxable, 0);
    EXPECT_THAT(result.b2b, IsEmpty());
    EXPECT_THAT(result.hsn, IsEmpty());
    // A cancelled invoice is counted under cancelledInvoices instead of invoicesIssued, while
    // totalDocuments still includes it.
    EXPECT_EQ(result.docSummary.invoicesIssued, 0);
    EXPECT_EQ(result.docSummary.cancelledInvoices, 1);
}

// Lines outside the tax are reported by line: a wholly nil, exempt or non-GST invoice only in its
// bucket, a taxable invoice's such lines in the bucket while the invoice is listed.
TEST_F(Gstr1ComputationTest, LinesOutsideTheTaxGoToTheirBucketsLineByLine) {
    book.add(ReturnBook::sale({ofCategory("EXEMPT", 7000)}, Book::kRegistered));
    book.add(ReturnBook::sale({ofCategory("NIL", 3000), ofCategory("EXEMPT", 4000)}));
    book.add(ReturnBook::sale({taxed(10000), ofCategory("NON_GST", 2500)}));
    const Gstr1Result result = may();
    // Rows are split by supply type, not by document: the three invoices give two rows. The second
    // adds up both unregistered bills, nil 3000 and exempt 4000 from one and non-GST 2500 from the
    // other.
    ASSERT_EQ(result.nilRated().size(), 2u);
    EXPECT_EQ(result.nilRated()[0].supplyType, "INTRAB2B");
    EXPECT_EQ(result.nilRated()[0].exempt, 7000);
    EXPECT_EQ(result.nilRated()[1].supplyType, "INTRAB2C");
    EXPECT_EQ(result.nilRated()[1].nil, 3000);
    EXPECT_EQ(result.nilRated()[1].exempt, 4000);
    EXPECT_EQ(result.nilRated()[1].nonGst, 2500);
    ASSERT_EQ(result.b2cs.size(), 1u);
    // The bill's non-GST 2500 must not be counted here as well.
    EXPECT_EQ(result.b2cs[0].taxedValue(), 10000);
    EXPECT_EQ(result.docSummary.invoicesIssued, 3);  // bills wholly outside the tax were issued too
}

TEST_F(Gstr1ComputationTest, CreditNoteLowersHsnAndTotals) {
    ReturnBook::Line sold = taxed(10000);
    sold.quantity = "2.5";
    ReturnBook::Line returned = taxed(4000);
    returned.quantity = "1";
    ReturnBook::Line uncoded = taxed(500);
    uncoded.hsn = std::string();
    book.add(ReturnBook::sale({sold, uncoded}, Book::kRegistered));
    book.add(ReturnBook::note("CREDIT_NOTE", "SALE", {returned}, Book::kRegistered));
    const Gstr1Result result = may();
    // Sale and credit note meet in one HSN row: quantity 2.5 - 1 = 1.5, taxable 10000 - 4000 =
    // 6000, CGST 9% of that, 540. The 500 line gets no row, yet it counts in the total taxable
    // value below.
    ASSERT_EQ(result.hsn.size(), 1u);
    EXPECT_EQ(result.hsn[0].quantity.toString(), "1.5");
    EXPECT_EQ(result.hsn[0].figures.taxable, 6000);
    EXPECT_EQ(result.hsn[0].figures.cgst, 540);
    EXPECT_EQ(result.summary.totalTaxable, 10500 - 4000);
    EXPECT_EQ(result.docSummary.creditNotes, 1);
    // Credit notes are issued documents too, so the invoice and the note make 2 although the note
    // lowers the amounts.
    EXPECT_EQ(result.docSummary.netIssued(), 2);
    ASSERT_EQ(result.b2b.size(), 1u);
    EXPECT_EQ(result.b2b[0].lines.size(), 2u);
}

TEST_F(Gstr1ComputationTest, CompanyWithoutStateCodeTakesEveryPlaceOfSupplyAsInterState) {
    // Too short to hold a two-digit state code, so no place of supply can match the company's
    // state.
    book.company.gstin = std::string("2");
    book.add([&] {
        auto doc = ReturnBook::sale({taxed(10000, true)}, {}, "27");
        // Both bills are above the b2cl limit, so only the place of supply separates them: "27"
        // counts as another state and goes to b2cl, and a bill with no place at all stays in b2cs.
        doc.payable = 30'000'000;
        return doc;
    }());
    book.add([&] {
        auto doc = ReturnBook::sale({taxed(10000)}, {}, std::nullopt);
        doc.payable = 30'000'000;
        return doc;
    }());
    const Gstr1Result result = may();
    EXPECT_EQ(result.b2cl.size(), 1u);
    EXPECT_EQ(result.b2cs.size(), 1u);
}

TEST_F(Gstr1ComputationTest, NamesUnknownStateRateAndUnitButKeepsTheDocument) {
    ReturnBook::Line odd = taxed(10000);
    odd.gstRate = 750;
    odd.unit = "Thingamajig";
    ReturnBook::Doc doc = ReturnBook::sale({odd}, Book::kRegistered, "99");
    doc.number = "INV/7";
    book.add(doc);
    const Gstr1Result result = may();
    EXPECT_EQ(result.b2b.size(), 1u);
    // ElementsAre wants exactly these messages in this order: place, rate, unit. Unknown values
    // are reported beside the return and do not stop it.
    EXPECT_THAT(result.problems, ElementsAre("Document INV/7: unknown place of supply \"99\"",
                                             "Document INV/7: unknown GST rate 7.50%",
                                             "Document INV/7: unknown unit \"Thingamajig\""));
}

TEST_F(Gstr1ComputationTest, TextInAnAmountColumnFailsTheWholeReturn) {
    book.add(ReturnBook::sale({taxed(10000)}, Book::kRegistered));
    // Written by SQL after the sale is added, since the amounts in ReturnBook::Line are integers.
    book.files.db().execute("UPDATE invoice SET cgst_paise = 'lots'");
    try {
        may();
        // FAIL returns from the test without throwing, so the handler below sees only what may()
        // threw. The message has to quote the bad value so that the user can find it.
        FAIL() << "a return was made";
    } catch (const AppError& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"lots\""));
    }
}

TEST_F(Gstr1ComputationTest, PeriodIncludesBothEndsAndOnlyItsYearAndPostedDocuments) {
    auto dated = [&](std::int64_t date, const std::string& status = "POSTED") {
        ReturnBook::Doc doc = ReturnBook::sale({taxed(100)}, Book::kRegistered);
        doc.date = date;
        doc.status = status;
        book.add(doc);
    };
    dated(LocalTime::at(2024, 5, 1));
    // One unit before June begins is the last moment of May and still counts; the next document,
    // at the very start of June, does not. With the draft left out too, two of the four remain.
    dated(LocalTime::at(2024, 6, 1) - 1);
    dated(LocalTime::at(2024, 6, 1));
    dated(LocalTime::at(2024, 5, 2), "DRAFT");
    EXPECT_EQ(may().summary.totalDocuments, 2);
}

}  // namespace
}  // namespace qv
