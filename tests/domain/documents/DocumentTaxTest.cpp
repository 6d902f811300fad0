/*
 * Checks the money arithmetic of a sales document, in whole paise with rates in hundredths of a
 * percent. priceLine turns price, quantity, discount and rates into the amounts of one line,
 * totals adds lines up and rounds to rupees if asked, and retaxLine moves a line between CGST plus
 * SGST and IGST. ReturnLine::make prices a return from an invoiced line. The expected figures fix
 * the rounding direction, the clamping and the place where cess is added.
 */
#include "domain/documents/DocumentTax.h"

#include "domain/documents/ReturnLine.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace qv {
namespace {

Decimal taxQty(const std::string& text) { return Decimal::parseOrThrow(text); }

// A rate of 1800 means 18 %. The discount follows its type: 1000 is 10 % for PERCENT but 1000
// paise for AMOUNT.
LineItem pricedLine(std::int64_t price, const std::string& quantity, const std::string& type,
                std::int64_t discount, std::int64_t rate, std::int64_t cess, bool inter,
                bool cessOn = true) {
    return DocumentTax::priceLine(LineItem{}, {price, taxQty(quantity), type, discount, rate, cess}, inter, cessOn);
}

// The rows are filled by position, inputs first and expected amounts after, so a new field must go
// into every row at the same place.
struct LineCase {
    const char* name;
    std::int64_t price;
    const char* quantity;
    const char* type;
    std::int64_t discount;
    std::int64_t rate;
    std::int64_t cess;
    bool inter;
    // expected
    std::int64_t gross, discountPaise, taxable, cgst, sgst, igst, cessPaise, total;
};

// The worked examples, and the edge cases the arithmetic must get right.
const std::vector<LineCase> kLineCases = {
    {"intra percent discount", 1050, "3", "PERCENT", 1000, 1800, 0, false, 3150, 315, 2835, 255, 255, 0, 0, 3345},
    {"inter flat discount with cess", 333, "2.5", "AMOUNT", 100, 500, 100, true, 832, 100, 732, 0, 0, 36, 7, 768},
    {"odd paisa goes to SGST", 1000, "1", "AMOUNT", 0, 250, 0, false, 1000, 0, 1000, 12, 13, 0, 0, 1025},
    {"discount above gross", 3000, "1", "AMOUNT", 5000, 1800, 0, false, 3000, 5000, -2000, -180, -180, 0, 0, -2360},
    {"12.5 percent of 1001", 1001, "1", "PERCENT", 1250, 0, 0, false, 1001, 125, 876, 0, 0, 0, 0, 876},
    {"one paisa taxable intra", 1, "1", "AMOUNT", 0, 1800, 0, false, 1, 0, 1, 0, 0, 0, 0, 1},
    {"one paisa taxable inter", 1, "1", "AMOUNT", 0, 1800, 0, true, 1, 0, 1, 0, 0, 0, 0, 1},
    {"quarter percent rate", 10000, "1", "AMOUNT", 0, 25, 0, false, 10000, 0, 10000, 12, 13, 0, 0, 10025},
};

TEST(DocumentTaxTest, LineRulesGiveTheWorkedExamples) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        const LineItem l = pricedLine(c.price, c.quantity, c.type, c.discount, c.rate, c.cess, c.inter);
        EXPECT_EQ(l.subtotalPaise, c.gross);
        EXPECT_EQ(l.discountPaise, c.discountPaise);
        EXPECT_EQ(l.taxableAmountPaise, c.taxable);
        EXPECT_EQ(l.cgstPaise, c.cgst);
        EXPECT_EQ(l.sgstPaise, c.sgst);
        EXPECT_EQ(l.igstPaise, c.igst);
        EXPECT_EQ(l.cessPaise, c.cessPaise);
        // The line total leaves cess out: 732 + 36 = 768 in the second example, although its cess
        // is 7. The document total adds it.
        EXPECT_EQ(l.lineTotalPaise, c.total);
    }
}

TEST(DocumentTaxTest, DocumentTotalsOfTheWorkedExamples) {
    const auto intra = DocumentTax::totals({pricedLine(1050, "3", "PERCENT", 1000, 1800, 0, false)}, false, false);
    // In order: gross, discount, taxable, CGST, SGST, IGST, cess, total tax, grand total,
    // round-off, payable. With rounding off, the round-off is 0 and the payable equals the grand
    // total.
    EXPECT_EQ(intra, (DocumentTotals{3150, 315, 2835, 255, 255, 0, 0, 510, 3345, 0, 3345}));
    const auto intraRounded =
        DocumentTax::totals({pricedLine(1050, "3", "PERCENT", 1000, 1800, 0, false)}, false, true);
    // 3345 is nearer to 3300 than to 3400, so 45 is taken away.
    EXPECT_EQ(intraRounded.roundOffPaise, -45);
    EXPECT_EQ(intraRounded.payableAmountPaise, 3300);

    const auto inter = DocumentTax::totals({pricedLine(333, "2.5", "AMOUNT", 100, 500, 100, true)}, true, true);
    // The line total 768 plus cess 7 makes 775, and rounding adds 25 to reach 800.
    EXPECT_EQ(inter.grandTotalPaise, 775);
    EXPECT_EQ(inter.roundOffPaise, 25);
    EXPECT_EQ(inter.payableAmountPaise, 800);

    // A discount above the gross: taxable clamps at 0, the negative tax stays, the grand total
    // clamps at 0.
    const auto negative = DocumentTax::totals({pricedLine(3000, "1", "AMOUNT", 5000, 1800, 0, false)}, false, false);
    // The line carries -2000 taxable and -180 for each half of the tax. The document shows 0
    // taxable, and 0 - 360 is then raised to 0.
    EXPECT_EQ(negative.taxableAmountPaise, 0);
    EXPECT_EQ(negative.totalTaxPaise, -360);
    EXPECT_EQ(negative.grandTotalPaise, 0);

    // A document without lines totals zero throughout, even with rounding switched on.
    EXPECT_EQ(DocumentTax::totals({}, false, true), DocumentTotals{});
}

// The result is what must be added to reach a whole rupee. A tie goes up: 50 gets +50, and 3350
// becomes 3400, while 49 falls to 0.
TEST(DocumentTaxTest, RoundOffToWholeRupees) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
        {150, 50}, {149, -49}, {100, 0}, {50, 50}, {49, -49}, {3345, -45}, {3350, 50}, {1049, -49}, {0, 0}};
    for (const auto& [grand, roundOff] : cases) {
        SCOPED_TRACE(grand);
        EXPECT_EQ(DocumentTax::roundOff(grand), roundOff);
    }
}

TEST(DocumentTaxTest, OnlyTheTaxOfTheDocumentsSideCounts) {
    const std::vector<LineItem> intraLines = {pricedLine(10000, "1", "AMOUNT", 0, 1800, 100, false)};
    // totals reads the amounts stored on the lines and does not tax them again. These lines hold
    // CGST and SGST but no IGST, so an interstate total finds no GST; lines must go through
    // retaxLine when the side changes. Cess belongs to neither side and still counts.
    const auto asInter = DocumentTax::totals(intraLines, true, false);
    EXPECT_EQ(asInter.cgstPaise + asInter.sgstPaise + asInter.igstPaise, 0);
    EXPECT_EQ(asInter.cessAmountPaise, 100);
    // Cess is charged only while the setting is on, but its rate stays on the line.
    const LineItem noCess = pricedLine(10000, "1", "AMOUNT", 0, 1800, 100, false, false);
    EXPECT_EQ(noCess.cessPaise, 0);
    EXPECT_EQ(noCess.cessRate, 100);
}

TEST(DocumentTaxTest, RetaxMovesTheGstAcrossTheBorder) {
    const LineItem intra = pricedLine(1050, "3", "PERCENT", 1000, 1800, 100, false);
    const LineItem inter = DocumentTax::retaxLine(intra, true);
    // The whole 18 % of 2835 goes into one amount, 510 after dropping the fraction, where it was
    // 255 + 255 before. The line total therefore stays at 3345.
    EXPECT_EQ(inter.igstPaise, 510);
    EXPECT_EQ(inter.cgstPaise + inter.sgstPaise, 0);
    EXPECT_EQ(inter.lineTotalPaise, 3345);
    EXPECT_EQ(inter.cessPaise, intra.cessPaise);
    EXPECT_EQ(inter.taxableAmountPaise, intra.taxableAmountPaise);
    // Going there and back must give an equal line, so retaxing may not disturb anything beyond
    // the GST split.
    EXPECT_EQ(DocumentTax::retaxLine(inter, false), intra);
}

// Signed overflow is undefined in C++, so products and sums past the 64-bit range must be held at
// the limits by the code itself. The sign of the quantity decides which limit applies.
TEST(DocumentTaxTest, ExtremeAmountsClampInsteadOfWrapping) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(DocumentTax::gross(kMax, taxQty("3")), kMax);
    EXPECT_EQ(DocumentTax::gross(kMax, taxQty("-3")), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(DocumentTax::gross(kMax, taxQty("1e30")), kMax);
    const LineItem huge = pricedLine(kMax, "2", "AMOUNT", 0, 1800, 0, false);
    EXPECT_EQ(huge.subtotalPaise, kMax);
    // The taxable amount times 1800 does not fit in 64 bits; a product that wrapped could come out
    // negative or far too small.
    EXPECT_GT(huge.cgstPaise, 0);
    EXPECT_GT(DocumentTax::totals({huge, huge}, false, true).subtotalPaise, 0);
}

TEST(DocumentTaxTest, ReturnLinesArePricedForTheReturnedQuantity) {
    // Invoice line: 5 at 1000, flat discount 500, 18 % intra, cess 1 % charged.
    const LineItem invoiced = pricedLine(1000, "5", "AMOUNT", 500, 1800, 100, false);
    const LineItem part = ReturnLine::make(invoiced, taxQty("2"), 1000, false, "c1");
    EXPECT_EQ(part.subtotalPaise, 2000);
    EXPECT_EQ(part.discountValue, 200);  // 500 x 2 / 5
    EXPECT_EQ(part.taxableAmountPaise, 1800);
    EXPECT_EQ(part.cgstPaise + part.sgstPaise, 324);
    EXPECT_EQ(part.cessPaise, 18);
    // The return line gets an id of its own, so the two lines cannot be confused.
    EXPECT_NE(part.lineItemId, invoiced.lineItemId);

    // The whole line gives back exactly its amounts.
    const LineItem whole = ReturnLine::make(invoiced, taxQty("5"), 1000, false, "c1");
    // Compared amount by amount because the ids differ. 5000 - 500 leaves 4500, taxed 405 + 405
    // with a cess of 45.
    EXPECT_EQ(whole.subtotalPaise, invoiced.subtotalPaise);
    EXPECT_EQ(whole.discountPaise, invoiced.discountPaise);
    EXPECT_EQ(whole.taxableAmountPaise, invoiced.taxableAmountPaise);
    EXPECT_EQ(whole.cgstPaise, invoiced.cgstPaise);
    EXPECT_EQ(whole.sgstPaise, invoiced.sgstPaise);
    EXPECT_EQ(whole.cessPaise, invoiced.cessPaise);
    EXPECT_EQ(whole.lineTotalPaise, invoiced.lineTotalPaise);

    // A percentage keeps its rate; a line that carried no cess charges none.
    const LineItem percent = pricedLine(1000, "4", "PERCENT", 1000, 500, 100, true, false);
    const LineItem back = ReturnLine::make(percent, taxQty("1"), 1000, true, "c1");
    // A flat discount would shrink with the quantity, here to 250; a percentage must not. 10 % of
    // 1000 leaves 900, and 5 % of that is 45.
    EXPECT_EQ(back.discountValue, 1000);
    EXPECT_EQ(back.discountPaise, 100);
    EXPECT_EQ(back.igstPaise, 45);
    EXPECT_EQ(back.cessPaise, 0);
}

}  // namespace
}  // namespace qv
