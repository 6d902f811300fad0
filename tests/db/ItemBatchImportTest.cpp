/*
 * Checks the batch import of items end to end: rows of text cells go through ItemBatchImport::run,
 * and the results are read back from the repositories, the voucher legs, the stock movements and
 * the document counter. The row helper builds a valid row and lets a case overwrite single cells,
 * so a test states only what it varies. The fixture turns a refused import into its message, which
 * lets tables of cases compare texts. Tests share the company "c1" that the lookups also use, and
 * the number counter lives outside the rows that a failed import undoes.
 */
#include "db/masters/ItemRepo.h"

#include "base/AppError.h"
#include "db/imports/ItemBatchImport.h"
#include "db/masters/CategoryRepo.h"
#include "domain/Company.h"
#include "domain/GstRate.h"
#include "ItemTestFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

using test::ItemFixture;
using Row = std::vector<std::string>;

// Positions of the cells in a row, in the same order as the list in row(). The enum is unscoped so
// that a value can serve directly as a map key and as a vector index.
enum Col { kName, kType, kBase, kPack, kPackSize, kCategory, kHsn, kCode, kLocation, kSale, kPurchase,
           kDiscountType, kDiscount, kGst, kOpening, kMin };

// A valid row; `changes` overwrite cells by position.
Row row(const std::string& name, const std::map<int, std::string>& changes = {}) {
    // Sixteen cells, one for each Col value. The index in the loop below is not checked, so a
    // change must use a position inside this list.
    Row cells{name, "Product", "Piece", "", "1", "", "1006", "", "", "10", "8", "", "", "18", "", ""};
    // The code follows the name, so rows with different names do not clash on code by accident. It
    // is set before the changes are applied, which lets a case replace or blank it.
    cells[kCode] = "C-" + name;
    for (const auto& [pos, value] : changes) cells[pos] = value;
    return cells;
}

// Runs imports for one fixed company, device and year, and offers the two ways the tests look at
// the outcome: the refusal's message or the stored item.
class ItemBatchImportTest : public ItemFixture {
protected:
    Company company{.companyId = "c1"};

    void import(const std::vector<Row>& rows) { ItemBatchImport::run(rows, company, "dev-import", "fy1"); }

    // Returns the message of the refusal, or an empty string when the import went through, so
    // comparing with "" asserts success. Only AppError is caught; another exception type escapes
    // and fails the test.
    std::string failure(const std::vector<Row>& rows) {
        try {
            import(rows);
        } catch (const AppError& e) {
            return e.what();
        }
        return "";
    }

    // Dereferences the lookup without a check, so call it only for a name that the import is known
    // to have stored.
    Item stored(const std::string& name) { return *ItemRepo::getItemByItemNameCode(name, "", "c1"); }
};

TEST_F(ItemBatchImportTest, StoresItemsCategoriesAndNumberedOpeningStock) {
    CategoryRepo::insertCategory("Grocery", "ITEM", false, "c1");
    misc.generateDocument("c1", kNow, "OB", "OPENING_BALANCE", {});  // the server's counter is at 1
    import({row("  Rice ", {{kType, "Service"}, {kPack, "Box"}, {kPackSize, "12"}, {kCategory, "grocery"},
                            {kPurchase, "10"}, {kDiscountType, "AMOUNT"}, {kDiscount, "2.5"}, {kOpening, "5"},
                            {kMin, "1.5"}}),
            row("Salt", {{kCode, ""}, {kCategory, "Spices"}, {kType, "Goods"}, {kPackSize, "x"}, {kGst, ""},
                         {kOpening, "0"}}),
            row("Sugar", {{kCategory, "SPICES"}, {kPurchase, "10"}, {kOpening, "2"}}),
            Row{"Pepper", "Product", "Piece", "", "", "", "", "P-1", "", "3", "3"}});  // short row

    // Found without the blanks around "  Rice " in the sheet, so the name was trimmed before it
    // was stored.
    Item rice = stored("Rice");
    EXPECT_EQ(rice.itemType, "Service");
    EXPECT_EQ(rice.packUnit, "Box");
    EXPECT_EQ(rice.packSize, 12);
    // The item keeps the spelling of its own row, although the category already exists as
    // "Grocery".
    EXPECT_EQ(rice.category, "grocery");
    // Amounts are held in paise: "10" becomes 1000, and the discount of "2.5" below becomes 250.
    // The GST rate is scaled by 100 as well, so "18" is 1800.
    EXPECT_EQ(rice.salePrice, 1000);
    EXPECT_EQ(rice.purchasePrice, 1000);
    EXPECT_EQ(rice.discountType, "AMOUNT");
    EXPECT_EQ(rice.discountValue, 250);
    EXPECT_EQ(rice.gstRate, 1800);
    EXPECT_EQ(rice.gstCategory, "GST_18");
    EXPECT_EQ(rice.openingStock.toString(), "5");
    EXPECT_EQ(rice.minStock.toString(), "1.5");
    EXPECT_EQ(rice.additionalFields, "[]");
    EXPECT_EQ(rice.deviceId, "dev-import");
    EXPECT_EQ(rice.syncVersion, 1);

    Item salt = stored("Salt");
    // Unusable or blank cells fall back instead of failing the row: type "Goods" gives Product,
    // pack size "x" gives 1, a blank pack unit takes the base unit, and a blank code is replaced
    // by a generated one of 15 characters.
    EXPECT_EQ(salt.itemType, "Product");
    EXPECT_EQ(salt.itemCode.size(), 15u);
    EXPECT_EQ(salt.packUnit, "Piece");
    EXPECT_EQ(salt.packSize, 1);
    EXPECT_EQ(salt.gstCategory, "NIL");
    EXPECT_EQ(salt.discountType, "PERCENT");
    // The Pepper row ends after the purchase price, so its missing cells, GST among them, count as
    // blank.
    EXPECT_EQ(stored("Pepper").gstCategory, "NIL");

    // "Spices" and "SPICES" give one category in the first spelling, and "grocery" adds none
    // beside "Grocery".
    EXPECT_EQ(CategoryRepo::getCategories("ITEM", "c1"), (std::vector<std::string>{"Grocery", "Spices"}));

    // Two rows carry stock: numbers 2 and 3 are reserved and used in row order.
    EXPECT_EQ(misc.lastNumber("c1", "OB"), 3);
    // Two legs for each voucher, debit before credit. Rice is worth 5 x 1000 = 5000 paise and
    // Sugar 2 x 1000 = 2000.
    auto legs = voucherLegs();
    ASSERT_EQ(legs.size(), 4u);
    EXPECT_EQ(legs[0]["voucher_no"], "OB/0002");
    EXPECT_EQ(legs[0]["description"], "Opening balance for Rice");
    EXPECT_EQ(legs[0]["debit_paise"], 5000);
    EXPECT_EQ(legs[1]["description"], "Opening balance Equity Rice");
    EXPECT_EQ(legs[2]["voucher_no"], "OB/0003");
    EXPECT_EQ(legs[3]["credit_paise"], 2000);
    EXPECT_EQ(movements(rice.itemId).at(0)["ref_no"], "Opening Stock");
    // An opening stock of "0" books no movement.
    EXPECT_TRUE(movements(salt.itemId).empty());
}

TEST_F(ItemBatchImportTest, FirstBadRowFailsThePieceWithItsMessage) {
    import({row("Rice", {{kCode, "R-1"}})});
    struct Case {
        std::vector<Row> rows;
        const char* message;
    };
    // Rows with two faults pin the order of the checks: a bad GST rate is reported before a
    // missing base unit, a pack unit mismatch before a zero sale price, and the sale price before
    // the purchase price. Names and codes clash regardless of case, both inside the sheet and
    // against stored items. Messages are compared exactly, including the double space in the sale
    // price text.
    const std::vector<Case> cases = {
        {{row("Ok"), row("   ")}, "Item Name cannot be empty"},
        {{row("Tea"), row("TEA")}, "Duplicate Item Name 'TEA' found in Sheet"},
        {{row("rice")}, "Item Name 'rice' Already Available"},
        {{row("A", {{kCode, "X"}}), row("B", {{kCode, "x"}})}, "Duplicate Item Code 'x' found in Sheet"},
        {{row("B", {{kCode, "r-1"}})}, "Item Code 'r-1' Already Available"},
        {{row("B", {{kGst, "7"}, {kBase, ""}})}, "Invalid GST Rate for Item B"},
        {{row("B", {{kBase, ""}, {kPack, "Kilogram"}})}, "Base Unit is Mandatory for B"},
        {{row("B", {{kBase, "Kilogram"}, {kPack, "Box"}, {kSale, "0"}})},
         "Pack unit must belong to same unit category B"},
        {{row("B", {{kSale, "0"}, {kPurchase, "0"}})}, "Sale Price must be greater than 0  for Item B"},
        {{row("B", {{kPurchase, "0"}})}, "Purchase Price must be greater than 0 for Item B"},
        {{row("B", {{kDiscount, "ten"}})}, "ten is not a valid format"},
        {{row("B", {{kHsn, "123"}})}, "HSN must be 4, 6 or 8 digits for Item B"},
        {{row("B", {{kHsn, "10061"}})}, "HSN must be 4, 6 or 8 digits for Item B"},
        {{row("B", {{kHsn, "1006A"}})}, "HSN must be 4, 6 or 8 digits for Item B"},
        {{row("B", {{kHsn, "99831"}, {kType, "Service"}})}, "SAC must be 4, 6 or 8 digits for Item B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failure(c.rows), c.message);
    }
    // Only the Rice from the first import is left; valid rows such as "Ok" and "Tea" went down
    // with the bad row after them.
    EXPECT_EQ(count("item"), 1);
}

// Prices, discounts and stock exactly at their ceilings are stored; one paisa or one thousandth
// of a unit above is refused with the item's name, as is stock worth more than one amount.
TEST_F(ItemBatchImportTest, AmountsAndQuantitiesAtTheCeilingAreStoredAndAboveRefused) {
    struct Case {
        std::map<int, std::string> cells;
        const char* refusal;  // nothing when the row is stored
    };
    // The last case has both cells within their own limits, but 2 x 100000000000 is twice the
    // largest amount, so the product must be checked too.
    const Case cases[] = {
        {{{kSale, "100000000000.00"}, {kPurchase, "100000000000"}}, nullptr},
        {{{kSale, "100000000000.01"}}, "Amount is too large for Item "},
        {{{kPurchase, "100000000000.01"}}, "Amount is too large for Item "},
        {{{kDiscountType, "AMOUNT"}, {kDiscount, "100000000000.01"}}, "Amount is too large for Item "},
        {{{kOpening, "1000000000"}, {kMin, "1000000000"}, {kPurchase, "0.01"}}, nullptr},
        {{{kOpening, "1000000000.001"}, {kPurchase, "0.01"}}, "Quantity is too large for Item "},
        {{{kMin, "1000000000.001"}}, "Quantity is too large for Item "},
        {{{kOpening, "2"}, {kPurchase, "100000000000"}}, "Amount is too large for Item "},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Bound" + std::to_string(++n);
        SCOPED_TRACE(name);
        // The refusal texts end just before the item's name, which is added here because it
        // changes with each case.
        EXPECT_EQ(failure({row(name, c.cells)}), c.refusal ? c.refusal + name : "");
    }
    EXPECT_EQ(stored("Bound1").salePrice, 10'000'000'000'000);
    EXPECT_EQ(stored("Bound5").openingStock, Decimal::fromInt(1'000'000'000));
    // Only the two cases without a refusal, Bound1 and Bound5, left an item.
    EXPECT_EQ(count("item"), 2);
}

TEST_F(ItemBatchImportTest, AFailingRowUndoesTheWholePiece) {
    import({row("Existing")});
    const auto before = misc.lastNumber("c1", "OB");
    // The first two rows are valid and would create a category, stock and vouchers; the third
    // clashes with the first, so all of that must disappear again.
    EXPECT_EQ(failure({row("Rice", {{kCategory, "Grocery"}, {kOpening, "5"}}),
                       row("Flour", {{kOpening, "2"}}), row("rice")}),
              "Duplicate Item Name 'rice' found in Sheet");
    EXPECT_EQ(count("item"), 1);
    EXPECT_EQ(count("category"), 0);
    EXPECT_EQ(count("stock_transaction"), 0);
    EXPECT_EQ(count("transactions"), 0);
    EXPECT_EQ(misc.lastNumber("c1", "OB"), before + 2);  // reserved numbers are not given back

    misc.failWith("Voucher reservation failed (500): down");
    EXPECT_EQ(failure({row("Rice", {{kOpening, "5"}})}), "Voucher reservation failed (500): down");
    // Clears the failure set above, so that the last case meets the missing account and not the
    // reservation error.
    misc.succeed();
    EXPECT_EQ(count("item"), 1);

    // Without an equity account the opening voucher is refused rather than booked to nothing.
    files.db().execute("UPDATE account SET is_system = 0 WHERE account_code = 'OPENING_BAL_EQ'");
    // The account was changed by direct SQL, so the cache is loaded again before the import looks
    // the account up.
    AccountCacheService::instance().load("c1");
    EXPECT_EQ(failure({row("Rice", {{kOpening, "5"}})}), "Account OPENING_BAL_EQ not found");
    EXPECT_EQ(count("item"), 1);
}

TEST_F(ItemBatchImportTest, RowNamedLikeADeletedItemRevivesIt) {
    Item old = storeItem("Rice", 100, "4");
    ItemRepo::deleteItem(old.itemId, "c1");
    // Read after the delete, which raises the version itself, so the +1 expected below belongs to
    // the revival alone.
    const auto version = ItemRepo::getItemById(old.itemId, "c1")->syncVersion;

    import({row("Rice", {{kSale, "55.5"}, {kCode, "NEW-1"}})});
    // The deleted row was reused under its old id; a second item with the same name would make
    // this 2.
    EXPECT_EQ(count("item"), 1);
    Item revived = *ItemRepo::getItemById(old.itemId, "c1");
    EXPECT_EQ(revived.isDeleted, 0);
    EXPECT_EQ(revived.syncVersion, version + 1);
    EXPECT_EQ(revived.salePrice, 5550);
    EXPECT_EQ(revived.itemCode, "NEW-1");
    EXPECT_EQ(movements(old.itemId).size(), 1u);  // its history still points at it
}

TEST_F(ItemBatchImportTest, PricesAndGstRatesAreReadStrictly) {
    struct Case {
        const char* sale;
        const char* gst;
        std::int64_t salePaise;  // 0 when the row is refused
        const char* gstCategory;
    };
    // A price with a third decimal, a sign or other text is refused with the same message as a
    // zero price. A blank GST cell counts as rate 0, while "0.3" and "18.001" are refused, not
    // rounded to a known rate.
    const Case cases[] = {
        {"99.50", "18", 9950, "GST_18"}, {"0.01", "0.25", 1, "GST_0_25"}, {"1500.5", "3", 150050, "GST_3"},
        {"12", "", 1200, "NIL"},         {"12", "0", 1200, "NIL"},        {"12", "40", 1200, "GST_40"},
        {"99.505", "5", 0, ""},          {"0.00", "5", 0, ""},            {"-5", "5", 0, ""},
        {"Rs 5", "5", 0, ""},            {"", "5", 0, ""},                {"12", "7", 0, ""},
        {"12", "0.3", 0, ""},            {"12", "abc", 0, ""},            {"12", "18.001", 0, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sale) + " / " + c.gst);
        const std::string name = "Item" + std::to_string(++n);
        const std::string error = failure({row(name, {{kSale, c.sale}, {kGst, c.gst}})});
        if (c.salePaise == 0) {
            // The refused GST cases all use the sale price "12" and the refused price cases do
            // not, which is how the expected message is chosen. A new refused price case must keep
            // clear of "12".
            const bool badGst = std::string(c.sale) == "12";
            EXPECT_EQ(error, badGst ? "Invalid GST Rate for Item " + name
                                    : "Sale Price must be greater than 0  for Item " + name);
            continue;
        }
        ASSERT_EQ(error, "");
        Item item = stored(name);
        EXPECT_EQ(item.salePrice, c.salePaise);
        EXPECT_EQ(item.gstCategory, c.gstCategory);
        EXPECT_EQ(item.gstRate, GstRate::fromCode(c.gstCategory)->rate());
    }
}

TEST_F(ItemBatchImportTest, OpeningStockWorthLessThanAPaisaUsesNoNumber) {
    import({row("Saffron", {{kPurchase, "1"}, {kOpening, "0.001"}}), row("Clove", {{kPurchase, "1"}, {kOpening, "3"}})});
    // 0.001 units at 100 paise are worth 0.1 paisa, which comes to 0. The stock movement is still
    // booked, but no voucher is written.
    EXPECT_EQ(movements(stored("Saffron").itemId).at(0)["unit_amount_paise"], 0);
    auto legs = voucherLegs();
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0]["voucher_no"], "OB/0001");
    EXPECT_EQ(legs[0]["description"], "Opening balance for Clove");
    // Two numbers were reserved, one for each row with stock, yet only the first was used: Saffron
    // passed its number on to Clove.
    EXPECT_EQ(misc.lastNumber("c1", "OB"), 2);
}

}  // namespace
}  // namespace qv
