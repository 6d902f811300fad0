/*
 * Runs item and party workbooks through the import against a seeded test database and checks both
 * the outcome and what was stored. The round-trip tests book records in company c1, export them,
 * import the file into c2 and compare the two field by field. The other tests build rows in memory
 * to try piecewise storing, cancelling and failures. The account cache holds one company at a
 * time, so useCompany must load the target company before an import books anything.
 */
#include "services/workbooks/WorkbookImport.h"

#include "db/masters/ItemRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/stock/StockBooking.h"
#include "db/stock/StockLedger.h"
#include "services/workbooks/ItemWorkbook.h"
#include "services/workbooks/PartyWorkbook.h"
#include "services/workbooks/WorkbookFixture.h"

#include <map>

namespace qv {
namespace {

using test::WorkbookFixture;

// Builds an item of company c1 with prices in paise and rates in hundredths of a percent, so a
// gstRate of 25 means 0.25%. The name also steers the result: "Repair" becomes a service and any
// other name a product, and the item code is derived from it.
Item sampleItem(const std::string& name, const std::string& packUnit, std::int64_t packSize, std::int64_t gstRate,
                const std::string& gstCode, const std::string& discountType, std::int64_t discount,
                const std::string& opening) {
    Item fields;
    fields.companyId = "c1";
    fields.itemName = name;
    fields.itemType = name == "Repair" ? "Service" : "Product";
    fields.itemCode = "CODE-" + name;
    fields.itemHSN = "1006";
    fields.itemLocation = "Rack 2";
    fields.baseUnit = "Piece";
    fields.packUnit = packUnit;
    fields.packSize = packSize;
    fields.category = "Grocery";
    fields.salePrice = 12050;
    fields.purchasePrice = 10000;
    fields.discountType = discountType;
    fields.discountValue = discount;
    fields.gstRate = gstRate;
    fields.gstCategory = gstCode;
    fields.openingStock = Decimal::parseOrThrow(opening);
    fields.minStock = Decimal::parseOrThrow("2.5");
    return Item::create(fields);
}

// Builds a party with every address field filled, and with billing and shipping values that
// differ, so that swapped columns would show up in the comparison. A gstin of nullopt stands for a
// party without one.
Party sampleParty(const std::string& name, const std::string& type, const std::string& mobile,
                  std::optional<std::string> gstin, std::int64_t opening) {
    Party fields;
    fields.companyId = "c1";
    fields.partyName = name;
    fields.partyType = type;
    fields.mobile = mobile;
    fields.email = name + "@example.in";
    fields.gstin = std::move(gstin);
    fields.pan = "ABCDE1234F";
    fields.billingAdd = "12 Main Road";
    fields.billingPincode = "400001";
    fields.billingState = "Maharashtra";
    fields.shippingAdd = "Depot Lane";
    fields.shippingPincode = "110001";
    fields.shippingState = "Delhi";
    fields.openingBalance = opening;
    fields.creditLimit = 2500075;
    return Party::create(fields);
}

// A party record in the workbook layout; `name` empty makes it a bad row.
std::vector<Json> partyRecord(const std::string& name, int number) {
    // The 14 values follow the column order of the party workbook. Adding the number gives each
    // record its own ten-digit mobile: record 3 gets 9000000003.
    return {name, "Customer", std::to_string(9000000000LL + number), "", "", "", "Street", "400001",
            "Maharashtra", "", "", "", "0", "0"};
}

// Records count from 1 below a heading row, so record i sits on sheet row i + 1. The default
// badRecord of 0 matches no record and leaves them all good.
WorkbookRows partySheet(int records, int badRecord = 0) {
    WorkbookRows rows = {std::vector<Json>(14, Json("heading"))};
    for (int i = 1; i <= records; ++i) rows.push_back(partyRecord(i == badRecord ? "" : "P" + std::to_string(i), i));
    return rows;
}

class WorkbookImportTest : public WorkbookFixture {};

TEST_F(WorkbookImportTest, ExportedItemsImportBackAsTheSameItems) {
    // Between them the items cover a pack of 12 and a pack of 1, whole, fractional and zero GST
    // rates, both discount types, a product and a service, and opening stock with and without a
    // quantity.
    const std::vector<Item> originals = {
        sampleItem("Rice", "Box", 12, 1800, "GST_18", "PERCENT", 1250, "10.5"),
        sampleItem("Saffron", "Piece", 1, 25, "GST_0_25", "AMOUNT", 500, "0"),
        sampleItem("Repair", "Piece", 1, 0, "NIL", "PERCENT", 0, "0"),
    };
    for (const Item& item : originals) StockBooking::insertProduct(item, "fy-c1", "OB/9001");
    const auto page = ItemRepo::fetchItems("c1", 0, "");
    // Proves that the one fetched page holds all three items; otherwise the export would be short
    // and the import count below would mislead.
    ASSERT_EQ(page.rows.size(), 3u);
    ItemWorkbook::write(path("items.xlsx"), page.rows);

    // Switches the cached accounts from c1 to c2. Without this the import would book against the
    // accounts of the company loaded before.
    const Company target = useCompany("c2");
    const auto outcome = WorkbookImport::importBytes(WorkbookKind::item, bytesOf(path("items.xlsx")), target, "dev-2",
                                                     "fy-c2", {}, {});
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outcome.message, "item(s) added successfully!, Number of Row Effected 3");
    for (const Item& original : originals) {
        SCOPED_TRACE(original.itemName);
        const auto copy = ItemRepo::getItemByItemNameCode(original.itemName, "", "c2");
        // Fatal, because the optional is dereferenced in each check that follows.
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->itemType, original.itemType);
        EXPECT_EQ(copy->itemCode, original.itemCode);
        EXPECT_EQ(copy->itemHSN, original.itemHSN);
        EXPECT_EQ(copy->itemLocation, original.itemLocation);
        EXPECT_EQ(copy->baseUnit, original.baseUnit);
        EXPECT_EQ(copy->packUnit, original.packUnit);
        EXPECT_EQ(copy->packSize, original.packSize);
        EXPECT_EQ(copy->category, original.category);
        EXPECT_EQ(copy->salePrice, original.salePrice);
        EXPECT_EQ(copy->purchasePrice, original.purchasePrice);
        EXPECT_EQ(copy->discountType, original.discountType);
        EXPECT_EQ(copy->discountValue, original.discountValue);
        EXPECT_EQ(copy->gstRate, original.gstRate);
        EXPECT_EQ(copy->gstCategory, original.gstCategory);
        EXPECT_EQ(copy->openingStock <=> original.openingStock, std::strong_ordering::equal);
        EXPECT_EQ(copy->minStock <=> original.minStock, std::strong_ordering::equal);
    }
    // The stock is read from the ledger as well as from the item, which shows that the import
    // booked the opening quantity and didn't just copy the field.
    EXPECT_EQ(StockLedger::loadItemStocks("c2").at(ItemRepo::getItemByItemNameCode("Rice", "", "c2")->itemId),
              Decimal::parseOrThrow("10.5"));
}

TEST_F(WorkbookImportTest, ExportedPartiesImportBackAsTheSameParties) {
    PartyRepo::insertCustomer(sampleParty("Acme Traders", "Customer", "9876543210", "27AAPFU0939F1ZV", 150050),
                              "fy-c1", "OB/9001");
    // insertCustomer also stores suppliers; the kind of party comes from partyType. This one has
    // no GSTIN and a zero opening balance, unlike the first.
    PartyRepo::insertCustomer(sampleParty("Bharat Supply", "Supplier", "9123456789", std::nullopt, 0), "fy-c1",
                              "OB/9002");
    // The originals are read back from the database, so the comparison is between stored records
    // on both sides.
    const std::vector<Party> originals = PartyRepo::getAllPartiesForExport("c1");
    ASSERT_EQ(originals.size(), 2u);
    PartyWorkbook::write(path("parties.xlsx"), originals);

    const Company target = useCompany("c2");
    const auto outcome = WorkbookImport::importBytes(WorkbookKind::party, bytesOf(path("parties.xlsx")), target,
                                                     "dev-2", "fy-c2", {}, {});
    ASSERT_TRUE(outcome.ok) << outcome.message;
    const auto copies = PartyRepo::getAllPartiesForExport("c2");
    ASSERT_EQ(copies.size(), 2u);
    for (const Party& original : originals) {
        SCOPED_TRACE(original.partyName);
        // Copies are matched by name, so the test doesn't depend on both companies returning their
        // parties in the same order.
        const auto copy = std::find_if(copies.begin(), copies.end(),
                                       [&](const Party& p) { return p.partyName == original.partyName; });
        ASSERT_NE(copy, copies.end());
        // A missing value and an empty text count as equal, since a blank cell can't tell them
        // apart. Bharat Supply's absent GSTIN depends on this.
        const auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
        EXPECT_EQ(copy->partyType, original.partyType);
        EXPECT_EQ(copy->mobile, original.mobile);
        EXPECT_EQ(text(copy->email), text(original.email));
        EXPECT_EQ(text(copy->gstin), text(original.gstin));
        EXPECT_EQ(text(copy->pan), text(original.pan));
        EXPECT_EQ(copy->billingAdd, original.billingAdd);
        EXPECT_EQ(copy->billingPincode, original.billingPincode);
        EXPECT_EQ(copy->billingState, original.billingState);
        EXPECT_EQ(copy->shippingAdd, original.shippingAdd);
        EXPECT_EQ(copy->shippingPincode, original.shippingPincode);
        EXPECT_EQ(copy->shippingState, original.shippingState);
        EXPECT_EQ(copy->openingBalance, original.openingBalance);
        EXPECT_EQ(copy->creditLimit, original.creditLimit);
        // Each balance is asked for with its own party id, year and company, so this compares what
        // was booked, beyond the openingBalance field.
        EXPECT_EQ(PartyRepo::getPartyBalance(copy->partyId, "fy-c2", "c2"),
                  PartyRepo::getPartyBalance(original.partyId, "fy-c1", "c1"));
    }
}

// Pieces of 4 stand for pieces of 1000: 10 records go in pieces of 4, 4 and 2, as 2,500 records
// go in 1000, 1000 and 500.
TEST_F(WorkbookImportTest, PiecesReportProgressAndABadRowKeepsEarlierPieces) {
    std::vector<double> reports;
    // Record 9 falls in the third piece. The first two pieces report 4/10 and 8/10, and the third
    // fails before it can report, so 1.0 never arrives. Record 10 is good but is lost with its
    // piece.
    const auto outcome = WorkbookImport::importRows(WorkbookKind::party, partySheet(10, 9), useCompany("c1"), "dev-1",
                                                    "fy-c1", [&](double f) { reports.push_back(f); }, {}, 4);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(reports, (std::vector<double>{0.4, 0.8}));
    EXPECT_EQ(outcome.stored, 8);
    // The message carries both counts: record 9 is on sheet row 10 because of the heading.
    EXPECT_EQ(outcome.message,
              "Failed to add party: Party Name cannot be empty (Row 9) (sheet row 10), 8 Row Effected");
    EXPECT_EQ(count("party", "c1"), 8);
    // Each stored party brings one account of its own, on top of the three system accounts seeded
    // for the company.
    EXPECT_EQ(count("account", "c1"), 8 + 3);
}

TEST_F(WorkbookImportTest, CancelStopsBetweenPiecesAndKeepsWholePieces) {
    bool stop = false;
    // The progress callback raises the flag once the first piece of 4 is stored, and the cancel
    // callback is seen before the piece holding the last two records starts.
    const auto outcome = WorkbookImport::importRows(
        WorkbookKind::party, partySheet(6), useCompany("c1"), "dev-1", "fy-c1", [&](double) { stop = true; },
        [&] { return stop; }, 4);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.stored, 4);
    EXPECT_EQ(outcome.message, "Upload cancelled, 4 Row Effected");
    EXPECT_EQ(count("party", "c1"), 4);
}

TEST_F(WorkbookImportTest, FailuresBeforeAnythingIsStoredSayWhy) {
    // The good row comes before the bad one, so a result of 0 rows shows that nothing of a failing
    // batch is kept. The zero price is a number while the good price is text, as cells may hold
    // either.
    const WorkbookRows badItem = {
        std::vector<Json>(16, Json("heading")),
        {"Good", "Product", "Piece", "", 1, "", "", "G-1", "", "10", "8", "", "", 18, "", ""},
        {"Free", "Product", "Piece", "", 1, "", "", "F-1", "", 0, "8", "", "", 18, "", ""},
    };
    struct Case {
        const char* label;
        WorkbookKind kind;
        QByteArray bytes;
        WorkbookRows rows;
        std::string message;
    };
    const Case cases[] = {
        {"heading only", WorkbookKind::party, {}, {std::vector<Json>(14, Json("Party Name"))}, "No data to upload"},
        {"bad item row", WorkbookKind::item, {}, badItem,
         "Failed to add item: Sale Price must be greater than 0  for Item Free (sheet row 3), "
         "0 Row Effected"},
        {"not a workbook", WorkbookKind::item, "Item Name,Item Type\n", {},
         "Failed to add item: The file is not an xlsx workbook (Not a zip archive), 0 Row Effected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A case with null bytes goes in as ready rows, and one with bytes goes through the file
        // reader first. The test is isNull and not isEmpty, so an empty but non-null array would
        // still count as a file.
        const auto outcome = c.bytes.isNull()
                                 ? WorkbookImport::importRows(c.kind, c.rows, useCompany("c1"), "dev-1", "fy-c1", {}, {})
                                 : WorkbookImport::importBytes(c.kind, c.bytes, useCompany("c1"), "dev-1", "fy-c1", {}, {});
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, c.message);
    }
    // Set after the loop so that the cases above don't meet it. The rows here are good, so the
    // refusal from the numbering service is the sole cause, and its text must reach the user
    // unchanged.
    misc.failWith("Voucher reservation failed (503): busy");
    const auto refused = WorkbookImport::importRows(WorkbookKind::party, partySheet(2), useCompany("c1"), "dev-1",
                                                    "fy-c1", {}, {});
    EXPECT_EQ(refused.message, "Failed to add party: Voucher reservation failed (503): busy, 0 Row Effected");
    // Counts can't be negative, so a sum of 0 means that both tables are still empty after every
    // failure above.
    EXPECT_EQ(count("item", "c1") + count("party", "c1"), 0);
}

}  // namespace
}  // namespace qv
