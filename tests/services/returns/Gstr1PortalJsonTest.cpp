/*
 * Checks the GSTR-1 file meant for the portal: its sections, member names and their order, how
 * amounts are written, its file name, and what happens when it cannot be made. Returns are
 * computed from a ReturnBook, turned to text by Gstr1PortalJson and saved, then read back by
 * Python, so the file is judged by a reader other than the program's own. A second line of checks
 * compares the text with the one PortalJsonTree builds member by member, on hand-made and on
 * generated books. A change to the layout therefore has to be made in both writers.
 */
#include "services/returns/Gstr1PortalJson.h"

#include "base/AppError.h"
#include "books/SyntheticBooks.h"
#include "db/TestDatabase.h"
#include "domain/Company.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/PortalJsonTree.h"
#include "services/returns/PythonReader.h"
#include "services/returns/ReturnBook.h"
#include "services/returns/ReturnPeriods.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace qv {
namespace {

using test::ReturnBook;
using Book = test::ReturnBook;
using ::testing::ElementsAre;



// Every object of the file as the list of its member names, nested alike, as Python reads it.
const char* const kShape = R"(
import json, sys
def shape(value):
    if isinstance(value, list):
        return [shape(v) for v in value]
    if isinstance(value, dict):
        return {"keys": list(value.keys()), "members": {k: shape(v) for k, v in value.items()}}
    return value
with open(sys.argv[1], encoding="utf-8") as f:
    print(json.dumps(shape(json.load(f, object_pairs_hook=dict))))
)";

class Gstr1PortalJsonTest : public ::testing::Test {
protected:
    ReturnBook book;
    // A folder of the test's own, removed with the fixture, so saved files neither pile up nor
    // meet those of another test.
    QTemporaryDir dir;

    Gstr1Result may() {
        return Gstr1Computation::compute(book.company, ReturnPeriods::month(ReturnBook::kCompany, ReturnBook::kYear, 2024, 5));
    }
    // Goes the whole way of a real file: text, save under its proper name, read from disk. The
    // script turns each object into "keys", a list that shows the order of its members, and
    // "members", their values. That is why the tests step through "members" at every level, as in
    // b2b[0]["members"]["inv"], while lists are indexed directly.
    Json throughPython(const Gstr1Result& result) {
        const auto path = Gstr1PortalJson::save(Gstr1PortalJson::text(result, book.company), dir.path().toStdString(),
                                                Gstr1PortalJson::fileName(result, book.company));
        return test::PythonReader::run(kShape, {QString::fromStdString(path.string())});
    }

    // One of every section, in May.
    void addVariedMay() {
        // Gives each document a day of its own in May, so the notes and invoices have a definite
        // order by date.
        auto dated = [](ReturnBook::Doc doc, int dayOfMonth) {
            doc.date = ReturnBook::day(5, dayOfMonth);
            return doc;
        };
        // Two lines at 18% and one at 0% in one invoice: the first two should merge into one item,
        // and the third should leave the invoice's items for the nil section.
        ReturnBook::Doc first = dated(ReturnBook::sale({Book::line(10000), Book::line(5000, 0), Book::line(2000)}, Book::kRegistered, "29"), 3);
        first.number = "INV/1";
        book.add(first);
        ReturnBook::Doc quoted = dated(ReturnBook::sale({Book::line(3000)}, Book::kRegistered, "29"), 4);
        // These characters need care in JSON text, and an error in escaping them would break the
        // file or differ from the tree's text.
        quoted.number = "INV/\"2\"\\\u00e9\t";  // quotes, a backslash, a non-ASCII letter and a tab
        book.add(quoted);
        book.add(dated(ReturnBook::sale({Book::line(30'000'000, 1800, true)}, {}, "24"), 5));            // b2cl
        book.add(dated(ReturnBook::sale({Book::line(25'000'000, 0, true)}, {}, "24"), 6));               // nil, inter B2C
        book.add(dated(ReturnBook::sale({Book::line(1000)}, {}), 7));                                     // b2cs
        book.add(dated(ReturnBook::note("CREDIT_NOTE", "SALE", {Book::line(400)}, {}), 8));              // b2cs, lowers
        book.add(dated(ReturnBook::note("DEBIT_NOTE", "SALE", {Book::line(700)}, Book::kRegistered, "29"), 9));  // cdnr D
        book.add(dated(ReturnBook::note("CREDIT_NOTE", "SALE", {Book::line(900)}, Book::kRegistered, "29"), 10));  // cdnr C
        book.add(dated(ReturnBook::sale({Book::line(6000, 0)}, {}, "96"), 11));                          // exp WOPAY
        ReturnBook::Doc cancelled = dated(ReturnBook::sale({Book::line(100)}, Book::kRegistered), 12);
        // Must leave its mark in doc_issue only; its buyer is also that of INV/1, so a leak would
        // show as a third invoice there.
        cancelled.cancelled = 1;
        book.add(cancelled);
    }
};

TEST_F(Gstr1PortalJsonTest, EmptyReturnHasEverySectionEmpty) {
    QV_REQUIRE_READER(test::PythonReader::has("json"), "python3");
    const Json read = throughPython(may());
    // Compared as a list, so the order of the sections counts as well as their names. Sections
    // without data are still written.
    EXPECT_EQ(read["keys"], Json::parse(R"(["gstin","fp","gt","cur_gt","version","b2b","b2cl","b2cs","cdnr","cdnur",
        "exp","nil","hsn","doc_issue"])"));
    const Json& members = read["members"];
    // Month first, then the calendar year: May 2024.
    EXPECT_EQ(members["fp"], "052024");
    EXPECT_EQ(members["version"], "GST3.0");
    for (const char* section : {"b2b", "b2cl", "b2cs", "cdnr", "cdnur", "exp"}) EXPECT_EQ(members[section], Json::array());
    EXPECT_EQ(members["nil"]["members"]["inv"], Json::array());
    EXPECT_EQ(members["hsn"]["members"]["data"], Json::array());
    const Json& docs = members["doc_issue"]["members"]["doc_det"];
    // One row each for invoices, credit notes and debit notes, in that order, written even when
    // nothing was issued.
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_EQ(docs[0]["keys"], Json::parse(R"(["doc_num","doc_typ","num","cancel","net_issue"])"));
    EXPECT_EQ(docs[1]["members"]["doc_typ"], "CRN");
    // Searched for in the raw text, because once parsed 0.0 and 0 compare as equal.
    EXPECT_NE(Gstr1PortalJson::text(may(), book.company).find("\"gt\": 0.0"), std::string::npos);
}

TEST_F(Gstr1PortalJsonTest, SectionsCarryThePortalMembersInOrder) {
    QV_REQUIRE_READER(test::PythonReader::has("json"), "python3");
    addVariedMay();

    const Json read = throughPython(may());
    const Json& members = read["members"];

    const Json& b2b = members["b2b"];
    // Invoices are grouped by the buyer's GSTIN, so INV/1 and the quoted one share a single entry.
    ASSERT_EQ(b2b.size(), 1u);
    EXPECT_EQ(b2b[0]["keys"], Json::parse(R"(["ctin","inv"])"));
    const Json& invoices = b2b[0]["members"]["inv"];
    ASSERT_EQ(invoices.size(), 2u);
    EXPECT_EQ(invoices[0]["keys"], Json::parse(R"(["inum","idt","val","pos","rchrg","inv_typ","itms"])"));
    EXPECT_EQ(invoices[0]["members"]["inum"], "INV/1");
    EXPECT_EQ(invoices[0]["members"]["idt"], "03-05-2024");
    EXPECT_EQ(invoices[0]["members"]["val"], "191.60");  // the whole invoice, its 0 % line included
    const Json& items = invoices[0]["members"]["itms"];
    // Items are made per rate: 100.00 and 20.00 at 18% become one item of 120.00. The value of
    // 191.60 above still covers the whole bill, 170.00 of goods and 21.60 of tax.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["members"]["num"], 1);
    // The order of the tax members differs by section: camt and samt come before iamt here, but
    // after it in the credit and debit notes below.
    EXPECT_EQ(items[0]["members"]["itm_det"]["keys"], Json::parse(R"(["rt","txval","camt","samt","iamt","csamt"])"));
    EXPECT_EQ(items[0]["members"]["itm_det"]["members"]["rt"], "18.00");
    EXPECT_EQ(items[0]["members"]["itm_det"]["members"]["txval"], "120.00");
    // Item numbers start again at 1 in each invoice.
    EXPECT_EQ(invoices[1]["members"]["itms"][0]["members"]["num"], 1);

    const Json& b2cl = members["b2cl"];
    ASSERT_EQ(b2cl.size(), 1u);
    EXPECT_EQ(b2cl[0]["members"]["pos"], "24");
    // b2cl holds inter-state sales only, so its items have no camt or samt.
    EXPECT_EQ(b2cl[0]["members"]["inv"][0]["members"]["itms"][0]["members"]["itm_det"]["keys"],
              Json::parse(R"(["rt","txval","iamt","csamt"])"));

    const Json& b2cs = members["b2cs"];
    // The sale and the credit note share place and rate and so fall into one row, which carries
    // the net figures.
    ASSERT_EQ(b2cs.size(), 1u);
    EXPECT_EQ(b2cs[0]["keys"], Json::parse(R"(["pos","rt","txval","iamt","camt","samt","csamt"])"));
    EXPECT_EQ(b2cs[0]["members"]["txval"], "6.00");  // 10.00 sold less 4.00 credited
    // CGST is 9% of the net 6.00.
    EXPECT_EQ(b2cs[0]["members"]["camt"], "0.54");

    const Json& cdnr = members["cdnr"];
    ASSERT_EQ(cdnr.size(), 1u);
    const Json& notes = cdnr[0]["members"]["nt"];
    // The debit note of the 9th comes before the credit note of the 10th, both under the one
    // buyer.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]["keys"], Json::parse(R"(["nt_num","nt_dt","ntty","val","itms"])"));
    EXPECT_EQ(notes[0]["members"]["ntty"], "D");
    EXPECT_EQ(notes[1]["members"]["ntty"], "C");
    // 9.00 and 18% tax of 1.62. The amount stays positive on a credit note; ntty "C" tells that it
    // lowers.
    EXPECT_EQ(notes[1]["members"]["val"], "10.62");
    EXPECT_EQ(notes[1]["members"]["itms"][0]["members"]["itm_det"]["keys"],
              Json::parse(R"(["rt","txval","iamt","camt","samt","csamt"])"));

    const Json& exp = members["exp"];
    ASSERT_EQ(exp.size(), 1u);
    // An export that bears no IGST is filed as made without payment of tax.
    EXPECT_EQ(exp[0]["members"]["exp_typ"], "WOPAY");
    const Json& exportItem = exp[0]["members"]["inv"][0]["members"]["itms"][0]["members"]["itm_det"];
    EXPECT_EQ(exportItem["keys"], Json::parse(R"(["rt","txval","iamt","csamt"])"));
    // A number here, whereas b2b, b2cs and the notes write their rate as a string such as "18.00".
    EXPECT_EQ(exportItem["members"]["rt"], 0.0);

    const Json& nil = members["nil"]["members"]["inv"];
    // The export at 0% adds nothing here: the two rows are exactly INV/1's 50.00 and the bill of
    // 250000.00 to Gujarat. Being zero-rated, it belongs to the export section alone.
    ASSERT_EQ(nil.size(), 2u);
    EXPECT_EQ(nil[0]["keys"], Json::parse(R"(["sply_ty","nil_amt","expt_amt","ngsup_amt"])"));
    EXPECT_EQ(nil[0]["members"]["sply_ty"], "INTERB2B");  // INV/1's nil-rated line
    EXPECT_EQ(nil[0]["members"]["nil_amt"], "50.00");
    EXPECT_EQ(nil[1]["members"]["sply_ty"], "INTERB2C");
    EXPECT_EQ(nil[1]["members"]["nil_amt"], "250000.00");

    const Json& hsn = members["hsn"]["members"]["data"];
    // Lines at 0% and at 18% share the one row, so the rate does not split the summary.
    ASSERT_EQ(hsn.size(), 1u);
    EXPECT_EQ(hsn[0]["keys"],
              Json::parse(R"(["num","hsn_sc","desc","uqc","qty","val","txval","iamt","camt","samt","csamt"])"));
    EXPECT_EQ(hsn[0]["members"]["uqc"], "PCS");
    EXPECT_EQ(hsn[0]["members"]["qty"], "7");  // nine lines less the two credited

    const Json& docs = members["doc_issue"]["members"]["doc_det"];
    // b2b 2, b2cl 1, b2cs 1, the wholly nil-rated bill, the export, and the cancelled one
    EXPECT_EQ(docs[0]["members"]["num"], 7);
    // The cancelled invoice is included in num and taken off again here: 7 - 1 = 6 issued net.
    EXPECT_EQ(docs[0]["members"]["cancel"], 1);
    EXPECT_EQ(docs[0]["members"]["net_issue"], 6);
    // The credit notes of 4.00 and 9.00, one to an unregistered and one to a registered buyer; the
    // last row is the single debit note.
    EXPECT_EQ(docs[1]["members"]["num"], 2);
    EXPECT_EQ(docs[2]["members"]["num"], 1);
}

// A month a preparer files: exports with and without payment, a nil-rated line in a taxable
// invoice, a B2C sale with cess, a credit note to the exporter and one on an exempt sale.
TEST_F(Gstr1PortalJsonTest, MonthWithExportsNilLinesAndCessReadsBackMemberByMember) {
    QV_REQUIRE_READER(test::PythonReader::has("json"), "python3");
    auto numbered = [](ReturnBook::Doc doc, const char* number, int dayOfMonth) {
        doc.number = number;
        doc.date = ReturnBook::day(5, dayOfMonth);
        return doc;
    };
    ReturnBook::Line cessed = Book::line(20'000, 2800);
    // Cess is set by hand beside the tax from the rate: 200.00 at 28% gives 28.00 each of CGST and
    // SGST, and the 24.00 of cess comes on top.
    cessed.cess = 2'400;
    ReturnBook::Line exempt = Book::line(5'000, 0);
    // The rate of 0 alone is reported as nil-rated, as the 40'000 line of INV/1 shows, so the
    // category has to be changed for an exempt line.
    exempt.category = "EXEMPT";
    book.add(numbered(ReturnBook::sale({Book::line(100'000, 1800, true)}, {}, "96"), "EXP/1", 2));
    book.add(numbered(ReturnBook::sale({Book::line(50'000, 0, true)}, {}, "96"), "EXP/2", 3));
    book.add(numbered(ReturnBook::sale({Book::line(100'000), Book::line(40'000, 0)}, std::string("27AABCL0001A1Z1")),
                      "INV/1", 4));
    book.add(numbered(ReturnBook::sale({cessed}), "INV/2", 5));
    book.add(numbered(ReturnBook::note("CREDIT_NOTE", "SALE", {Book::line(10'000, 1800, true)}, {}, "96"), "CN/1", 6));
    book.add(numbered(ReturnBook::note("CREDIT_NOTE", "SALE", {exempt}, std::string("27AABCL0001A1Z1")), "CN/2", 7));
    const Json members = throughPython(may())["members"];

    const Json& exp = members["exp"];
    // Exports are grouped by whether IGST was charged, hence two groups for the two invoices.
    ASSERT_EQ(exp.size(), 2u);
    EXPECT_EQ(exp[0]["members"]["exp_typ"], "WPAY");
    const Json& paid = exp[0]["members"]["inv"][0]["members"];
    EXPECT_EQ(paid["inum"], "EXP/1");
    EXPECT_EQ(paid["val"], "1180.00");
    // Here, too, the rate of an export is a number, 18.0, while the amounts are strings.
    EXPECT_EQ(paid["itms"][0]["members"]["itm_det"]["members"],
              Json::parse(R"({"rt": 18.0, "txval": "1000.00", "iamt": "180.00", "csamt": "0.00"})"));
    EXPECT_EQ(exp[1]["members"]["exp_typ"], "WOPAY");
    EXPECT_EQ(exp[1]["members"]["inv"][0]["members"]["itms"][0]["members"]["itm_det"]["members"]["txval"], "500.00");

    const Json& b2b = members["b2b"];
    ASSERT_EQ(b2b.size(), 1u);
    const Json& invoice = b2b[0]["members"]["inv"][0]["members"];
    // 1000.00, its tax of 180.00 and the nil-rated 400.00. Only the taxed 1000.00 appears among
    // the items.
    EXPECT_EQ(invoice["val"], "1580.00");
    ASSERT_EQ(invoice["itms"].size(), 1u);
    EXPECT_EQ(invoice["itms"][0]["members"]["itm_det"]["members"]["txval"], "1000.00");

    const Json& b2cs = members["b2cs"];
    ASSERT_EQ(b2cs.size(), 1u);
    // No buyer and no place were given, so the sale counts as one within the company's state 27:
    // CGST and SGST, with iamt at zero.
    EXPECT_EQ(b2cs[0]["members"], Json::parse(R"({"pos": "27", "rt": "28.00", "txval": "200.00", "iamt": "0.00",
        "camt": "28.00", "samt": "28.00", "csamt": "24.00"})"));

    const Json& cdnur = members["cdnur"];
    ASSERT_EQ(cdnur.size(), 1u);
    EXPECT_EQ(cdnur[0]["keys"], Json::parse(R"(["typ","nt_num","nt_dt","ntty","val","itms"])"));
    // A credit note to a place abroad that bears IGST is marked as one on an export with payment
    // of tax.
    EXPECT_EQ(cdnur[0]["members"]["typ"], "EXPWP");
    EXPECT_EQ(cdnur[0]["members"]["nt_num"], "CN/1");
    EXPECT_EQ(cdnur[0]["members"]["ntty"], "C");
    EXPECT_EQ(cdnur[0]["members"]["val"], "118.00");
    EXPECT_EQ(cdnur[0]["members"]["itms"][0]["members"]["itm_det"]["members"],
              Json::parse(R"({"rt": "18.00", "txval": "100.00", "iamt": "18.00", "camt": "0.00", "samt": "0.00",
                  "csamt": "0.00"})"));

    const Json& onExempt = members["cdnr"][0]["members"]["nt"][0]["members"];
    // A note without any taxed line still gets an item, at rate 0.00, so its 50.00 is not lost
    // from the section.
    ASSERT_EQ(onExempt["itms"].size(), 1u);
    EXPECT_EQ(onExempt["itms"][0]["members"]["itm_det"]["members"]["rt"], "0.00");
    EXPECT_EQ(onExempt["itms"][0]["members"]["itm_det"]["members"]["txval"], "50.00");

    const Json& nil = members["nil"]["members"]["inv"];
    // Only INV/1's nil-rated 400.00 is here. The exempt credit note does not lower expt_amt, since
    // it is already listed among the notes.
    ASSERT_EQ(nil.size(), 1u);
    EXPECT_EQ(nil[0]["members"], Json::parse(R"({"sply_ty": "INTRAB2B", "nil_amt": "400.00", "expt_amt": "0.00",
        "ngsup_amt": "0.00"})"));

    // Sections (credit notes lowering) plus the nil section make the HSN summary.
    const Json& hsn = members["hsn"]["members"]["data"];
    // Unlike the nil section, this summary is lowered by both credit notes, the exempt one
    // included.
    ASSERT_EQ(hsn.size(), 1u);
    EXPECT_EQ(hsn[0]["members"]["txval"], "2950.00");  // 1000 + 500 + 1400 + 200 - 100 - 50
    EXPECT_EQ(hsn[0]["members"]["csamt"], "24.00");
}

TEST_F(Gstr1PortalJsonTest, PeriodComesFromTheResult) {
    // March 2025 belongs to the financial year that began in 2024, so the test fails if the year
    // of fp is taken from the start of the financial year.
    const Gstr1Result march = Gstr1Computation::compute(
        book.company, ReturnPeriods::month(ReturnBook::kCompany, ReturnBook::kYear, 2025, 3));
    EXPECT_EQ(Json::parse(Gstr1PortalJson::text(march, book.company))["fp"], "032025");
}

TEST_F(Gstr1PortalJsonTest, CompanyWithoutGstinGetsNoFile) {
    // The portal needs the company's GSTIN in the file, so without one no text may come back at
    // all.
    book.company.gstin.reset();
    // The inner handler checks the message and throws the error on, so that EXPECT_THROW can check
    // its type as well. Without the rethrow the outer check would see no exception and fail.
    EXPECT_THROW(
        {
            try {
                Gstr1PortalJson::text(may(), book.company);
            } catch (const AppError& error) {
                EXPECT_STREQ(error.what(), "Company GSTN not found");
                throw;
            }
        },
        AppError);
}

// Two companies' or two months' files saved into one folder never replace each other.
TEST_F(Gstr1PortalJsonTest, FileIsNamedByTheCompanyGstinAndTheReturnPeriod) {
    struct Case {
        ReturnPeriod period;
        std::string expected;
    };
    const std::string company = ReturnBook::kCompany, year = ReturnBook::kYear;
    // A month is named by its own period, a longer return by its first and last month, so a yearly
    // file cannot take the name of the file for April or March.
    const std::vector<Case> cases = {
        {ReturnPeriods::month(company, year, 2024, 5), "GSTR1_27AAACR0001B1ZE_052024.json"},
        {ReturnPeriods::month(company, year, 2025, 3), "GSTR1_27AAACR0001B1ZE_032025.json"},
        {ReturnPeriods::financialYear(company, year, 2024), "GSTR1_27AAACR0001B1ZE_042024_to_032025.json"},
    };
    for (const Case& c : cases) {
        Gstr1Result result;
        // Nothing but the period is filled in, which shows that the name depends on it and the
        // company and not on the documents.
        result.period = c.period;
        EXPECT_EQ(Gstr1PortalJson::fileName(result, book.company), c.expected);
    }
    const Gstr1Result result = may();
    const auto path = Gstr1PortalJson::save("{}", dir.path().toStdString(), Gstr1PortalJson::fileName(result, book.company));
    EXPECT_EQ(path.filename().string(), "GSTR1_27AAACR0001B1ZE_052024.json");
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(Gstr1PortalJsonTest, UnwritableFolderSaysWhyAndLeavesNothing) {
    // Never created, so save has no folder to write into.
    const std::filesystem::path missing = std::filesystem::path(dir.path().toStdString()) / "gone";
    EXPECT_THROW(Gstr1PortalJson::save("{}", missing, "GSTR1.json"), AppError);
    // save must not make the missing folder itself; a mistyped path would otherwise swallow the
    // file. The check after it makes sure that nothing was left beside it in the parent folder
    // either.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString()));
}

// The file is written as text straight from the return; it must stay byte for byte the file
// the member-by-member tree gives.
TEST_F(Gstr1PortalJsonTest, StreamedTextIsTheTreeByteForByte) {
    addVariedMay();
    const Gstr1Result result = may();
    // An indent of 2 is part of the format. Comparing text and not parsed trees also catches
    // differences in spacing, escapes, number style and member order.
    EXPECT_EQ(Gstr1PortalJson::text(result, book.company), test::PortalJsonTree::convert(result, book.company).dump(2));
}

// The parameter is the seed handed to SyntheticBooks, so each value gives a test over other books.
class Gstr1PortalJsonBooksTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(Gstr1PortalJsonBooksTest, StreamedTextIsTheTreeByteForByteOnRandomBooks) {
    test::TestDatabase files;
    const BooksSummary summary = SyntheticBooks(GetParam()).generate(160);
    // at(0) throws if the generated company is not found, which stops the test before it compares
    // anything.
    const Company company = Company::fromJson(
        files.db().query("SELECT * FROM company WHERE company_id = ?", Json::array({summary.companyId})).at(0));
    const Gstr1Result year = Gstr1Computation::compute(company, ReturnPeriods::financialYear(summary.companyId, summary.fyId, 2024));
    // Guards against a hollow pass: with empty sections both writers could agree without having
    // written an invoice or a note.
    ASSERT_FALSE(year.b2b.empty());
    ASSERT_FALSE(year.cdnr.empty() && year.b2cs.empty());
    // The year covers a period of several months and October a single one, as both kinds of return
    // can be written out.
    for (const Gstr1Result& result : {year, Gstr1Computation::compute(company, ReturnPeriods::month(summary.companyId, summary.fyId, 2024, 10))}) {
        EXPECT_EQ(Gstr1PortalJson::text(result, company), test::PortalJsonTree::convert(result, company).dump(2));
    }
}

// A further seed widens the range of books covered; a failing test carries the index of its value
// in its name.
INSTANTIATE_TEST_SUITE_P(Seeds, Gstr1PortalJsonBooksTest, ::testing::Values(3u, 11u, 29u));

}  // namespace
}  // namespace qv
