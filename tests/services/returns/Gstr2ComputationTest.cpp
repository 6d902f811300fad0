#include "services/returns/Gstr2Computation.h"

#include "services/returns/ReturnBook.h"
#include "services/returns/ReturnPeriods.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace qv {
namespace {

using Book = test::ReturnBook;

std::vector<std::string> numbers(const std::vector<ReturnDocument>& docs) {
    std::vector<std::string> out;
    for (const ReturnDocument& doc : docs) out.push_back(doc.docNumber);
    return out;
}

// A May 2024 book worked by hand, the company in Maharashtra (27):
//   P1  registered supplier: 100,000 at 18% (HSN 8471) and 50,000 at 12% (HSN 3004)
//   P2  supplier without GSTIN: 40,000 at 5% (HSN 8471)
//   P3  registered supplier, wholly nil-rated: 30,000 at 0% (HSN 0701)
//   P4  registered supplier, Karnataka, cancelled: 10,000 at 18% (IGST 1,800, HSN 8471)
//   P5  supplier whose GSTIN is empty text: 20,000 at 18%, no HSN
//   DN1 goods returned to P1's supplier: 20,000 at 18% (HSN 8471)
// Left out: a draft purchase, a June purchase and a sale.
TEST(Gstr2ComputationTest, SectionsOfAHandWorkedMonth) {
    Book book;
    const std::string supplier = "27AABS0001A1Z1";
    const auto numbered = [](Book::Doc doc, const char* number) {
        doc.number = number;
        return doc;
    };
    book.add(numbered(Book::purchase({Book::line(100'000), Book::line(50'000, 1200)}), "P1"));
    Book::Line p2 = Book::line(40'000, 500);
    book.add(numbered(Book::purchase({p2}, std::nullopt), "P2"));
    Book::Line produce = Book::line(30'000, 0);
    produce.hsn = "0701";
    book.add(numbered(Book::purchase({produce}), "P3"));
    Book::Doc cancelled = numbered(Book::purchase({Book::line(10'000, 1800, true)}, std::string("29AABCA0001A1ZS")), "P4");
    cancelled.cancelled = 1;
    book.add(cancelled);
    Book::Line uncoded = Book::line(20'000);
    uncoded.hsn.reset();
    book.add(numbered(Book::purchase({uncoded}, std::string()), "P5"));
    book.add(numbered(Book::note("DEBIT_NOTE", "PURCHASE", {Book::line(20'000)}, supplier), "DN1"));
    Book::Doc draft = numbered(Book::purchase({Book::line(99'000)}), "DRAFT");
    draft.status = "DRAFT";
    book.add(draft);
    Book::Doc june = numbered(Book::purchase({Book::line(77'000)}), "JUNE");
    june.date = Book::day(6, 2);
    book.add(june);
    book.add(numbered(Book::sale({Book::line(55'000)}, supplier), "SALE"));
    // The 3004 line of P1 is read as a line of its own HSN code.
    book.files.db().execute("UPDATE line_item SET item_hsn = '3004' WHERE doc_id = 'doc-1' AND gst_rate = 1200");

    const Gstr2Result r = Gstr2Computation::compute(ReturnPeriods::month(Book::kCompany, Book::kYear, 2024, 5));
    EXPECT_EQ(numbers(r.b2b), (std::vector<std::string>{"P1", "P3", "P4"}));
    EXPECT_EQ(numbers(r.b2bur), (std::vector<std::string>{"P2", "P5"}));
    EXPECT_EQ(numbers(r.cdn), (std::vector<std::string>{"DN1"}));
    ASSERT_EQ(r.b2b.size(), 3u);
    ASSERT_EQ(r.cdn.size(), 1u);

    const std::vector<std::tuple<const char*, std::int64_t, std::int64_t>> figures = {
        {"P1 taxable", r.b2b[0].taxable(), 150'000},
        {"P1 CGST", r.b2b[0].cgst(), 12'000},
        {"P1 value", r.b2b[0].invoiceValue(), 174'000},
        {"P4 IGST", r.b2b[2].igst(), 1'800},
        {"DN1 tax", r.cdn[0].tax(), -3'600},
        {"DN1 value", r.cdn[0].invoiceValue(), -23'600},
        {"purchase value", r.summary.purchaseValue, 257'800},
        {"taxable value", r.summary.figures.taxable, 230'000},
        {"CGST", r.summary.figures.cgst, 13'000},
        {"SGST", r.summary.figures.sgst, 13'000},
        {"IGST", r.summary.figures.igst, 1'800},
        {"cess", r.summary.figures.cess, 0},
        {"total credit", r.summary.totalItc(), 27'800},
        {"credit reversed by the return", r.summary.reversedItc, 3'600},
        {"credit gained, CGST", r.gainedItc.cgst, 14'800},
        {"credit reversed, CGST", r.reversedItc.cgst, 1'800},
    };
    for (const auto& [what, actual, expected] : figures) EXPECT_EQ(actual, expected) << what;

    // HSN summary in order of code, returns taken off; the uncoded line is in no row.
    struct HsnRow {
        std::string hsn, quantity;
        TaxFigures figures;
    };
    const std::vector<HsnRow> hsn = {{"0701", "1", {30'000, 0, 0, 0, 0}},
                                     {"3004", "1", {50'000, 3'000, 3'000, 0, 0}},
                                     {"8471", "2", {130'000, 8'200, 8'200, 1'800, 0}}};
    ASSERT_EQ(r.hsn.size(), hsn.size());
    for (std::size_t i = 0; i < hsn.size(); ++i) {
        EXPECT_EQ(r.hsn[i].hsn, hsn[i].hsn);
        EXPECT_EQ(r.hsn[i].quantity.toString(), hsn[i].quantity) << hsn[i].hsn;
        EXPECT_EQ(r.hsn[i].figures, hsn[i].figures) << hsn[i].hsn;
    }

    // The totals-only read gives the same sections and figures without the HSN summary.
    const Gstr2Result totals = Gstr2Computation::computeTotals(book.files.db(), r.period);
    EXPECT_EQ(numbers(totals.b2b), numbers(r.b2b));
    EXPECT_EQ(numbers(totals.b2bur), numbers(r.b2bur));
    EXPECT_EQ(totals.summary.figures, r.summary.figures);
    EXPECT_EQ(totals.summary.purchaseValue, r.summary.purchaseValue);
    EXPECT_TRUE(totals.hsn.empty());
}

TEST(Gstr2ComputationTest, EmptyMonthIsAllZero) {
    Book book;
    const Gstr2Result r = Gstr2Computation::compute(ReturnPeriods::month(Book::kCompany, Book::kYear, 2024, 5));
    EXPECT_TRUE(r.b2b.empty() && r.b2bur.empty() && r.cdn.empty() && r.hsn.empty());
    EXPECT_EQ(r.summary.figures, TaxFigures{});
    EXPECT_EQ(r.summary.purchaseValue, 0);
}

}  // namespace
}  // namespace qv
