// The books tool's books hold only what the document editors can write, since the statements'
// and returns' tie-outs stand on them: amounts from the editors' tax engine, dates that follow the
// numbers, note vouchers that book the GST their headers show, GSTINs the portal would take.
#include "TestDatabase.h"
#include "domain/GstinCheck.h"
#include "books/SyntheticBooks.h"
#include "db/documents/DocumentLines.h"
#include "domain/documents/DocumentTax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace qv::test {
namespace {

// Documents with another place of supply count as inter-state. The code is not read from the
// generated company, so the two have to be kept in step.
constexpr const char* kHomeStateCode = "27";

// A NULL amount counts as 0, but a column missing from the row makes at() throw, so a misspelt
// name is not taken for zero.
std::int64_t paise(const Json& row, const char* column) {
    return row.at(column).is_null() ? 0 : row.at(column).get<std::int64_t>();
}

class BooksAsEditorsWriteTest : public ::testing::Test {
protected:
    // One set of books is generated for the whole suite and shared by its tests, so a test must
    // only read it.
    static inline std::unique_ptr<TestDatabase> files;
    static inline BooksSummary summary;

    static void SetUpTestSuite() {
        files = std::make_unique<TestDatabase>();
        summary = SyntheticBooks(180).generate(400);
    }
    static void TearDownTestSuite() { files.reset(); }

    static Database& db() { return files->db(); }

    // Every posted invoice and note with its table's name.
    static std::vector<std::pair<std::string, Json>> documents() {
        std::vector<std::pair<std::string, Json>> out;
        for (const char* table : {"invoice", "credit_debit_note"}) {
            // A table name cannot be bound as a parameter, so it is joined in from the fixed list
            // above. Ordering by rowid keeps the result the same from run to run.
            for (Json& row : db().query(std::string("SELECT * FROM ") + table + " WHERE company_id = ? ORDER BY rowid",
                                        Json::array({summary.companyId}))) {
                out.emplace_back(table, std::move(row));
            }
        }
        return out;
    }
};

TEST(GstinCheckTest, KnowsTheCheckCharacterOfRealGstins) {
    // The three refused ones differ in what is wrong: W as the last character where V belongs, 14
    // characters instead of 15, and lower case letters.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"27AAPFU0939F1ZV", true},  {"29AAGCB7383J1Z4", true},  {"33AAACH7409R1Z8", true},
        {"27AAPFU0939F1ZW", false}, {"29AAGCB7383J1Z", false},  {"27aapfu0939f1zv", false},
    };
    for (const auto& [gstin, holds] : cases) EXPECT_EQ(GstinCheck::holds(gstin), holds) << gstin;
    // Takes the first 14 characters and returns them with the check character added.
    EXPECT_EQ(GstinCheck::complete("27AAPFU0939F1Z"), "27AAPFU0939F1ZV");
}

TEST_F(BooksAsEditorsWriteTest, EveryGstinCarriesItsCheckCharacter) {
    // The company's own GSTIN is tested along with those of its parties. A UNION names its columns
    // after the first SELECT, so party rows are read as gstin too; parties without a number are
    // left out.
    const auto rows = db().query(
        "SELECT gstin FROM company WHERE company_id = ?1 UNION ALL SELECT party_gstin FROM party"
        " WHERE company_id = ?1 AND party_gstin IS NOT NULL AND party_gstin <> ''",
        Json::array({summary.companyId}));
    ASSERT_GT(rows.size(), 5u);
    for (const Json& row : rows) {
        const std::string gstin = row.at("gstin").get<std::string>();
        EXPECT_TRUE(GstinCheck::holds(gstin)) << gstin;
    }
}

// A document or voucher number, split into its series (kind and prefix) and its count.
struct SeriesNumber {
    std::string series;
    std::int64_t count = 0;
    std::string number;
    std::int64_t date = 0;
    // The date is left out of the order on purpose: sorting by it would hide the very disorder
    // that the test looks for.
    bool operator<(const SeriesNumber& other) const {
        return std::tie(series, count) < std::tie(other.series, other.count);
    }
};

SeriesNumber seriesNumber(const Json& row) {
    const std::string number = row.at("number").get<std::string>();
    // Without a slash rfind gives npos, which min brings down to the length, so the whole text
    // becomes the series and the count is 0. With one, "A/24/0012" splits at the last slash into
    // "A/24" and 12, the leading zeros dropping away.
    const std::size_t slash = std::min(number.rfind('/'), number.size());
    const std::int64_t count = slash < number.size() ? std::strtoll(number.c_str() + slash + 1, nullptr, 10) : 0;
    return {row.at("kind").get<std::string>() + " " + number.substr(0, slash), count, number,
            row.at("date").get<std::int64_t>()};
}

// Numbers are issued as documents are made, so within a series a later number never carries an
// earlier date, and a note is never dated before the invoice it corrects.
TEST_F(BooksAsEditorsWriteTest, EverySeriesIsDatedInTheOrderOfItsNumbers) {
    std::vector<SeriesNumber> numbers;
    for (const Json& row : db().query(
             "SELECT doc_type AS kind, doc_number AS number, doc_date AS date FROM invoice WHERE company_id = ?1"
             " UNION ALL SELECT doc_type, doc_number, doc_date FROM credit_debit_note WHERE company_id = ?1"
             " UNION ALL SELECT order_type, order_num, order_date FROM order_entry WHERE company_id = ?1"
             " UNION ALL SELECT transaction_type, voucher_no, transaction_date FROM transactions"
             " WHERE company_id = ?1",
             Json::array({summary.companyId}))) {
        numbers.push_back(seriesNumber(row));
    }
    std::sort(numbers.begin(), numbers.end());
    std::size_t checked = 0;
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        // The first number of a new series has no predecessor to be compared with. Equal numbers
        // are passed over as well, since a voucher may carry the number of its document, and both
        // rows are in the list.
        if (numbers[i].series != numbers[i - 1].series || numbers[i].number == numbers[i - 1].number) continue;
        EXPECT_GE(numbers[i].date, numbers[i - 1].date) << numbers[i].number << " after " << numbers[i - 1].number;
        ++checked;
    }
    // Guards against a split that puts every number into its own series, which would leave nothing
    // to compare.
    EXPECT_GT(checked, 1000u);

    // Notes are tied to invoices by number within the company, so a note whose reference matches
    // no invoice drops out of the join and is not tested here.
    const auto early = db().query(
        "SELECT n.doc_number FROM credit_debit_note n JOIN invoice i ON i.company_id = n.company_id"
        " AND i.doc_number = n.reference_no WHERE n.company_id = ? AND n.doc_date < i.doc_date",
        Json::array({summary.companyId}));
    EXPECT_TRUE(early.empty()) << (early.empty() ? "" : early.front().dump());
}

// Numbers restart every year, so every numbered row the editors write keeps the year holding its
// date: the per-year key then holds the books' numbers as it holds the program's.
TEST_F(BooksAsEditorsWriteTest, EveryNumberedRowKeepsTheYearOfItsDate) {
    struct Table {
        const char* name;
        const char* number;
        const char* date;
    };
    for (const Table& table : {Table{"invoice", "doc_number", "doc_date"},
                               Table{"credit_debit_note", "doc_number", "doc_date"},
                               Table{"order_entry", "order_num", "order_date"},
                               Table{"transactions", "voucher_no", "transaction_date"}}) {
        SCOPED_TRACE(table.name);
        const std::string date = std::string("d.") + table.date;
        const Json counts = db().queryOne(
            std::string("SELECT COUNT(*) AS rows, COALESCE(SUM(d.fy_id IS NOT (SELECT y.fy_id FROM financial_year y") +
                " WHERE y.company_id = d.company_id AND y.start_date <= " + date + " AND y.end_date >= " + date +
                " ORDER BY y.start_date DESC LIMIT 1)), 0) AS astray FROM " + table.name +
                " d WHERE d.company_id = ?",
            Json::array({summary.companyId})).value();
        EXPECT_GT(counts.at("rows").get<std::int64_t>(), 10);
        EXPECT_EQ(counts.at("astray").get<std::int64_t>(), 0);
    }
}

// Each line as the editors' engine prices it, and each header the totals of its lines.
TEST_F(BooksAsEditorsWriteTest, LinesAndTotalsAreTheEditorsOwn) {
    std::size_t lines = 0;
    for (const auto& [table, doc] : documents()) {
        const std::string number = doc.at("doc_number").get<std::string>();
        const bool interState = doc.at("place_of_supply").get<std::string>() != kHomeStateCode;
        const auto stored = DocumentLines::getLineItems(doc.at("doc_id").get<std::string>(),
                                                        doc.at("doc_type").get<std::string>(), summary.companyId);
        // The table is tested first, so that is_return is asked of notes and not of invoices.
        if (table == "credit_debit_note" && doc.at("is_return").get<int>() == 0) {
            // An adjustment: its one amount in every total, no lines and no tax.
            EXPECT_TRUE(stored.empty()) << number;
            EXPECT_EQ(paise(doc, "cgst_paise") + paise(doc, "sgst_paise") + paise(doc, "igst_paise") +
                          paise(doc, "cess_paise"),
                      0)
                << number;
            EXPECT_EQ(paise(doc, "taxable_amount_paise"), paise(doc, "payable_amount_paise")) << number;
            continue;
        }
        // A failed ASSERT leaves the whole test, so the documents after this one would go
        // unchecked; the EXPECT lines carry on.
        ASSERT_FALSE(stored.empty()) << number;
        for (const LineItem& line : stored) {
            // The stored line is itself the input, so pricing it again must change none of its
            // amounts. A difference means that the line was written with figures the engine would
            // not produce.
            const LineItem priced = DocumentTax::repriceLine(line, interState, true);
            EXPECT_EQ(line.subtotalPaise, priced.subtotalPaise) << number;
            EXPECT_EQ(line.discountPaise, priced.discountPaise) << number;
            EXPECT_EQ(line.taxableAmountPaise, priced.taxableAmountPaise) << number;
            EXPECT_EQ(line.cgstPaise, priced.cgstPaise) << number;
            EXPECT_EQ(line.sgstPaise, priced.sgstPaise) << number;
            EXPECT_EQ(line.igstPaise, priced.igstPaise) << number;
            EXPECT_EQ(line.cessPaise, priced.cessPaise) << number;
            EXPECT_EQ(line.lineTotalPaise, priced.lineTotalPaise) << number;
            ++lines;
        }
        // Whether the document was rounded is inferred from its header: a round-off other than
        // zero asks the engine to round as well.
        const DocumentTotals t = DocumentTax::totals(stored, interState, paise(doc, "round_off_paise") != 0);
        // Filled by position, so the order must follow the fields of DocumentTotals. The total tax
        // is copied from the computed side and so compares with itself; the four taxes that make
        // it up are compared one by one from the header.
        const DocumentTotals header{paise(doc, "subtotal_paise"),       paise(doc, "discount_paise"),
                                    paise(doc, "taxable_amount_paise"), paise(doc, "cgst_paise"),
                                    paise(doc, "sgst_paise"),           paise(doc, "igst_paise"),
                                    paise(doc, "cess_paise"),           t.totalTaxPaise,
                                    paise(doc, "grand_total_paise"),    paise(doc, "round_off_paise"),
                                    paise(doc, "payable_amount_paise")};
        EXPECT_EQ(header, t) << number;
    }
    EXPECT_GT(lines, 500u);
}

// What a note's header says it takes back or adds in GST is what its voucher books on the GST
// accounts.
TEST_F(BooksAsEditorsWriteTest, EveryNoteVoucherBooksTheGstOfItsHeader) {
    const auto notes = db().query(
        "SELECT n.doc_number, n.is_return, n.cgst_paise + n.sgst_paise + n.igst_paise + n.cess_paise AS header_gst,"
        " (SELECT COALESCE(SUM(ABS(l.debit_paise - l.credit_paise)), 0) FROM transactions t"
        "   JOIN transaction_line l ON l.transaction_id = t.transaction_id"
        "   JOIN account a ON a.account_id = l.account_id"
        "   WHERE t.company_id = n.company_id AND t.voucher_no = n.doc_number"
        "   AND a.account_code IN ('GST_OUTPUT', 'GST_INPUT')) AS voucher_gst"
        " FROM credit_debit_note n WHERE n.company_id = ? AND n.status = 'POSTED'",
        Json::array({summary.companyId}));
    int adjustments = 0, taxedReturns = 0;
    for (const Json& note : notes) {
        EXPECT_EQ(paise(note, "voucher_gst"), paise(note, "header_gst")) << note.at("doc_number");
        // An adjustment has no GST in its header, so its voucher must book none. Both kinds are
        // counted because the comparison would say little if the books held no taxed return or no
        // adjustment.
        adjustments += note.at("is_return").get<int>() == 0 ? 1 : 0;
        taxedReturns += note.at("is_return").get<int>() == 1 && paise(note, "header_gst") > 0 ? 1 : 0;
    }
    EXPECT_GT(adjustments, 0);
    EXPECT_GT(taxedReturns, 0);
}

}  // namespace
}  // namespace qv::test
