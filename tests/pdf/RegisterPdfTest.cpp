/*
 * Writes a purchase register of 120 made-up rows straight through RegisterPdf and checks the text
 * for its heading, period, rows and totals. purchaseRows mixes bills with debit notes of negative
 * amount in a fixed pattern, so the counts and sums expected in the test follow from it and must
 * change with it.
 */
#include "PdfTestSupport.h"
#include "base/LocalTime.h"
#include "pdf/reports/RegisterPdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// A register long enough to run over several pages.
std::vector<Json> purchaseRows(int count) {
    std::vector<Json> rows;
    for (int i = 0; i < count; ++i) {
        // Rows 9, 19 and so on up to 119 are notes, which makes 12 notes and 108 bills out of 120.
        const bool note = i % 10 == 9;
        const std::int64_t sign = note ? -1 : 1;
        // The remainder keeps the day between 1 and 28, so each date is valid and lies inside the
        // June period asked for.
        rows.push_back({{"docDate", LocalTime::at(2025, 6, 1 + i % 28, 10)},
                        {"docNumber", (note ? "DN/" : "BILL/") + std::to_string(i)},
                        {"docType", note ? "DEBIT_NOTE" : "PURCHASE"},
                        {"supplierName", "Supplier " + std::to_string(i % 7)},
                        {"grossAmount", sign * 10000},
                        {"discountAmount", 0},
                        {"taxableAmount", sign * 10000},
                        {"cgst", sign * 900},
                        {"sgst", sign * 900},
                        {"igst", 0},
                        {"roundOff", nullptr},
                        {"totalAmount", sign * 11800}});
    }
    return rows;
}

TEST(RegisterPdfTest, EveryRowIsWrittenOnA4PagesWithTotalsOverThoseRows) {
    ensurePdfTestApp();
    if (!hasTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    const auto rows = purchaseRows(120);
    const QByteArray pdf = RegisterPdf::write(RegisterRepo::Side::Purchase, rows, "This Month",
                                              LocalTime::at(2025, 6, 1), LocalTime::at(2025, 6, 30), "yyyy-MM-dd");
    screenshotFirstPage(pdf, "purchase_register_pdf");
    PdfProbe probe(pdf);
    const std::string text = probe.text();
    EXPECT_NE(text.find("Purchase Register"), std::string::npos);
    // pdftotext folds the two blanks before the dates into one.
    EXPECT_NE(probe.readingText().find("Period: This Month (2025-06-01 - 2025-06-30)"), std::string::npos);
    EXPECT_GT(probe.pageCount(), 1);
    // The heading row comes again on every page; every document is there once.
    EXPECT_EQ(countOf(text, "Supplier"), 120 + probe.pageCount());
    // The prefix occurs once in each note's number, so this counts the notes.
    EXPECT_EQ(countOf(text, "DN/"), 12);
    EXPECT_EQ(countOf(text, "-118.00"), 12);
    // 108 bills less 12 notes of 118.00 each.
    EXPECT_NE(text.find("Total"), std::string::npos);
    // 108 − 12 leaves 96 documents: 96 × 118.00 is 11328.00 in total, and 96 × 100.00 is the
    // 9600.00 taxable amount looked for next.
    EXPECT_NE(text.find("11328.00"), std::string::npos);
    EXPECT_NE(text.find("9600.00"), std::string::npos);
}

}  // namespace
}  // namespace qv::test
