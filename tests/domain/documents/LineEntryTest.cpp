/*
 * Checks how a typed quantity, unit, rate and discount become document lines. readQuantity accepts
 * or refuses the text, makeLines splits an entry into full packs and loose base units, and apply
 * puts the result into an existing list, merging with or replacing lines. quantityAfterEntry works
 * out the item's total in base units before anything is applied. The lines are priced as they are
 * made, so the tests also check discounts and tax.
 */
#include "domain/documents/LineEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

Decimal entryQty(const std::string& text) { return Decimal::parseOrThrow(text); }

// By default a Box holds 10 Pieces at 200 paise a Piece, so a full box costs 2000. A pack size of
// 0 turns splitting off, which keeps the merging and editing tests to a single line.
Item packedItem(std::int64_t packSize = 10, std::int64_t price = 200) {
    Item item;
    item.itemId = "it-1";
    item.itemName = "Pens";
    item.itemCode = "PEN";
    item.baseUnit = "Piece";
    item.packUnit = "Box";
    item.packSize = packSize;
    item.salePrice = price;
    item.discountType = "AMOUNT";
    item.gstRate = 1800;
    item.gstCategory = "GST_18";
    return item;
}

// The rate comes before the discount in this helper but after it in Entry. Both are plain
// integers, so swapping them would still compile. The trailing nullopt marks a new entry, not an
// edit.
LineEntry::Entry lineEntryOf(const std::string& quantity, const std::string& unit, std::int64_t rate,
                       std::int64_t discount = 0) {
    return {entryQty(quantity), unit, discount, rate, std::nullopt};
}

struct Made {
    std::string unit;
    std::string quantity;
    std::int64_t price;
};

// Quantities are compared as text, so the expected values must match the form toString gives, such
// as "2" and not "2.0".
std::vector<Made> madeLines(const std::vector<LineItem>& lines) {
    std::vector<Made> out;
    for (const LineItem& l : lines) out.push_back({l.unit, l.quantity.toString(), l.unitPricePaise});
    return out;
}

void expectLinesMade(const std::vector<LineItem>& lines, const std::vector<Made>& expected) {
    const auto got = madeLines(lines);
    // Stops the helper before the loop could read past the shorter list. An ASSERT returns from
    // the function it stands in, so this one has to be void, and the calling test carries on with
    // its next case.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].unit, expected[i].unit) << i;
        EXPECT_EQ(got[i].quantity, expected[i].quantity) << i;
        EXPECT_EQ(got[i].price, expected[i].price) << i;
    }
}

// A quantity is digits with at most one point, as a person types one; anything else is no
// quantity, even text a decimal reader would take (a sign, an exponent).
TEST(LineEntryTest, AQuantityIsReadOnlyFromAPlainFigure) {
    struct Case {
        const char* typed;
        // Empty means the text must be refused, which is different from reading it as 0: the text
        // "0" is a valid quantity here.
        std::optional<std::string> read;
    };
    const Case cases[] = {
        {"5", "5"},      {" 2.5 ", "2.5"}, {".5", "0.5"},       {"5.", "5"},         {"0", "0"},
        {"abc", {}},     {"", {}},         {" ", {}},           {".", {}},           {"1e3", {}},
        {"-1", {}},      {"+5", {}},       {"1.2.3", {}},       {"5 pcs", {}},       {"1,000", {}},
    };
    for (const Case& c : cases) {
        const std::optional<Decimal> read = LineEntry::readQuantity(c.typed);
        // Must be an ASSERT, because the next line dereferences the expected value, which is empty
        // for refused text.
        ASSERT_EQ(read.has_value(), c.read.has_value()) << '"' << c.typed << '"';
        if (read) EXPECT_EQ(*read, entryQty(*c.read)) << c.typed;
    }
}

// 25 pieces make 2 boxes at 10 x 200 = 2000 and 5 pieces at 200. 2.5 boxes at 2005 make 2 boxes
// and 0.5 x 10 = 5 pieces, whose price 200.5 is rounded up to 201. A part that comes to zero gets
// no line, as 7 pieces and 2 whole boxes show.
TEST(LineEntryTest, EntriesSplitIntoPacksAndLooseUnits) {
    struct Case {
        const char* name;
        Item item;
        LineEntry::Entry entry;
        std::vector<Made> expected;
    };
    Item loose = packedItem(0);
    Item noPackUnit = packedItem(10);
    // A pack size without a pack unit has no unit to put on a pack line, so the entry stays in
    // pieces.
    noPackUnit.packUnit.reset();
    // With the same unit for base and pack, splitting would break 2.5 pieces into two lines of one
    // unit. The quantity stays whole.
    Item packIsBase = packedItem(1, 1000);
    packIsBase.packUnit = "Piece";
    // 5 boxes are fewer than the 12 in a carton, so they stay one line. Which unit is the pack
    // depends on the item's own fields, not on the word Box.
    Item boxBase = packedItem(12, 100);  // a base unit that is itself a pack unit
    boxBase.baseUnit = "Box";
    boxBase.packUnit = "Carton";
    const std::vector<Case> cases = {
        {"25 pieces", packedItem(), lineEntryOf("25", "Piece", 200), {{"Box", "2", 2000}, {"Piece", "5", 200}}},
        {"7 pieces", packedItem(), lineEntryOf("7", "Piece", 200), {{"Piece", "7", 200}}},
        {"2 boxes at the pack price", packedItem(), lineEntryOf("2", "Box", 2000, 0), {{"Box", "2", 2000}}},
        {"2.5 boxes", packedItem(), lineEntryOf("2.5", "Box", 2005), {{"Box", "2", 2005}, {"Piece", "5", 201}}},
        {"pack size 0", loose, lineEntryOf("4", "Piece", 200), {{"Piece", "4", 200}}},
        {"pack size without pack unit", noPackUnit, lineEntryOf("25", "Piece", 200), {{"Piece", "25", 200}}},
        {"pack unit is the base unit", packIsBase, lineEntryOf("2.5", "Piece", 1000), {{"Piece", "2.5", 1000}}},
        {"base unit that is a pack unit", boxBase, lineEntryOf("5", "Box", 100), {{"Box", "5", 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectLinesMade(LineEntry::makeLines(c.item, c.entry, "c1", false, false), c.expected);
    }
}

TEST(LineEntryTest, SameItemAndUnitMergeAndArePricedAgain) {
    std::vector<LineItem> lines;
    const Item item = packedItem(0, 1000);
    LineEntry::apply(lines, item, lineEntryOf("3", "Piece", 1000), "c1", false, false);
    // The second entry finds a line with the same item and unit, so it adds to that line instead
    // of appending one.
    LineEntry::apply(lines, item, lineEntryOf("2", "Piece", 1000), "c1", false, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].quantity, entryQty("5"));
    // Worked out afresh from the merged quantity: 5 x 1000 = 5000, and 18 % of that is 900, split
    // 450 + 450.
    EXPECT_EQ(lines[0].subtotalPaise, 5000);
    EXPECT_EQ(lines[0].cgstPaise, 450);
    EXPECT_EQ(lines[0].sgstPaise, 450);
    EXPECT_EQ(lines[0].lineTotalPaise, 5900);

}

// 25 pieces at 2.00 in boxes of 10 make 2 boxes (gross 40.00) and 5 pieces (gross 10.00): a flat
// discount typed once is shared 4 : 1 and adds up to what was typed; a percentage applies to each.
TEST(LineEntryTest, AFlatDiscountOnASplitEntryIsSharedByGross) {
    struct Case {
        const char* type;
        std::int64_t typed;
        std::int64_t onBoxes;
        std::int64_t onPieces;
    };
    // For 333 the exact shares are 266.4 and 66.6. The smaller line gets 66 and the larger the
    // remaining 267, so the two still add up to 333. Rounding each share by itself would not
    // guarantee that.
    const Case cases[] = {
        {"AMOUNT", 500, 400, 100},
        {"AMOUNT", 333, 267, 66},  // the odd paisa to the larger line
        {"AMOUNT", 1, 1, 0},
        {"PERCENT", 1000, 400, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.typed));
        Item item = packedItem();
        // The entry carries a discount figure but no type; the item decides whether 1000 means
        // paise or 10 %.
        item.discountType = c.type;
        std::vector<LineItem> split;
        LineEntry::apply(split, item, lineEntryOf("25", "Piece", 200, c.typed), "c1", false, false);
        ASSERT_EQ(split.size(), 2u);
        EXPECT_EQ(split[0].unit, "Box");
        EXPECT_EQ(split[0].discountPaise, c.onBoxes);
        EXPECT_EQ(split[1].discountPaise, c.onPieces);
        // The gross of both lines is 4000 + 1000, so together they must be taxed on 5000 less the
        // discounts.
        EXPECT_EQ(split[0].taxableAmountPaise + split[1].taxableAmountPaise, 5000 - c.onBoxes - c.onPieces);
    }
}

TEST(LineEntryTest, EditingReplacesTheLineAndCountsStockOnce) {
    std::vector<LineItem> lines;
    const Item item = packedItem(0, 1000);
    LineEntry::apply(lines, item, lineEntryOf("8", "Piece", 1000), "c1", false, false);
    LineEntry::Entry more = lineEntryOf("3", "Piece", 1000);
    // A new entry counts on top of what is there, 8 + 3. The call just works out a figure: the 3
    // are not added to the list, which is why the edit below comes to 10 and not 13.
    EXPECT_EQ(LineEntry::quantityAfterEntry(lines, item, more), entryQty("11"));
    LineEntry::Entry edit = lineEntryOf("10", "Piece", 1000);
    // The id makes this entry an edit. Without it the 10 would be added to the existing 8 and give
    // 18, both in the stock figure and on the merged line.
    edit.editingLineId = lines[0].lineItemId;
    EXPECT_EQ(LineEntry::quantityAfterEntry(lines, item, edit), entryQty("10"));
    LineEntry::apply(lines, item, edit, "c1", false, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].quantity, entryQty("10"));

    // Packs count in base units against stock.
    const Item boxes = packedItem();
    std::vector<LineItem> packed;
    LineEntry::apply(packed, boxes, lineEntryOf("25", "Piece", 200), "c1", false, false);
    // The list holds 2 boxes and 5 pieces, which is 25 in pieces, and one more box adds 10. Adding
    // the bare quantities would give 2 + 5 + 1 = 8.
    EXPECT_EQ(LineEntry::quantityAfterEntry(packed, boxes, lineEntryOf("1", "Box", 2000)), entryQty("35"));
}

}  // namespace
}  // namespace qv
