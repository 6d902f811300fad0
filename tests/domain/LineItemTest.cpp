/*
 * Checks how a document line is written to a JSON row and read back, and how new lines are made by
 * create, copyWith and cloneForDocument. A time of 0 means not yet stamped: the factories leave it
 * so, and toJson fills it from the process clock. The tests therefore depend on the fixed clock
 * from the fixture, and the clone test also replaces the process-wide id generator. Most faulty
 * values fall back to a default when read, but the unit price and the quantity are strict.
 */
#include "domain/LineItem.h"

#include "DocRecordTestSupport.h"
#include "base/AppError.h"
#include "base/Uuid.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::FixedClockTest;

class LineItemTest : public FixedClockTest {
protected:
    // The amounts follow from the inputs, with rates in hundredths of a percent: 2.5 times 12000
    // is 30000, less 1000 (10%) is 27000, and 500 (5%) of that is 1350, split into 675 and 675.
    // The cess rate of 100 (1%) gives 270.
    static LineItem sample() {
        LineItem l;
        l.lineItemId = "li-1";
        l.companyId = "c-1";
        l.itemId = "it-1";
        l.docId = "inv-1";
        l.docType = "SALE";
        l.itemName = "Basmati Rice";
        l.itemCode = "RICE01";
        l.itemHsn = "1006";
        l.quantity = Decimal::parseOrThrow("2.5");
        l.unit = "KGS";
        l.originalUnit = "KGS";
        l.unitPricePaise = 12000;
        l.gstRate = 500;
        l.gstCategory = "GST_5";
        l.cessRate = 100;
        l.discountValue = 1000;
        l.discountPaise = 3000;
        l.discountType = "PERCENT";
        l.subtotalPaise = 30000;
        l.taxableAmountPaise = 27000;
        l.cgstPaise = 675;
        l.sgstPaise = 675;
        l.igstPaise = 0;
        l.cessPaise = 270;
        l.lineTotalPaise = 28350;
        l.isDeleted = 0;
        l.createdAt = 1'700'000'000'000;
        l.updatedAt = kNow;  // what toJson writes back
        l.syncVersion = 3;
        l.deviceId = "dev-A";
        return l;
    }
};

TEST_F(LineItemTest, RoundTripsThroughItsMapInDeclarationOrder) {
    const LineItem line = sample();
    const Json j = line.toJson();
    EXPECT_EQ(test::keysOf(j),
              (std::vector<std::string>{"line_item_id", "company_id", "item_id", "doc_id", "doc_type",
                                        "item_name", "item_code", "item_hsn", "quantity", "unit",
                                        "original_unit", "unit_price_paise", "gst_rate", "gst_category",
                                        "cess_rate", "discount_value", "discount_paise", "discount_type",
                                        "subtotal_paise", "taxable_amount_paise", "cgst_paise", "sgst_paise",
                                        "igst_paise", "cess_paise", "line_total_paise", "is_deleted",
                                        "created_at", "updated_at", "sync_version", "device_id"}));
    // The quantity travels as text, so a decimal is not forced through binary floating point.
    EXPECT_EQ(j["quantity"], "2.5");
    // This holds only because the sample's updatedAt equals the frozen clock; toJson overwrites
    // that column with the current time.
    EXPECT_EQ(LineItem::fromJson(j), line);

    // Absent optional texts stay absent through the round trip.
    LineItem bare = line;
    bare.itemHsn.reset();
    bare.originalUnit.reset();
    bare.discountType.reset();
    EXPECT_TRUE(bare.toJson()["item_hsn"].is_null());
    EXPECT_EQ(LineItem::fromJson(bare.toJson()), bare);
}

TEST_F(LineItemTest, ToJsonStampsCreationOnlyWhenUnsetAndUpdateAlways) {
    LineItem line = sample();
    // An old update time that must not reach the row, while the creation time, being set, must.
    line.updatedAt = 5;
    Json j = line.toJson();
    EXPECT_EQ(j["created_at"], 1'700'000'000'000);
    EXPECT_EQ(j["updated_at"], kNow);

    line.createdAt = 0;
    j = line.toJson();
    EXPECT_EQ(j["created_at"], kNow);

    // A map without times reads as made now; a time that is not an integer too.
    Json row = sample().toJson();
    row.erase("created_at");
    row["updated_at"] = "yesterday";
    // The clock moves before the read, since it is fromJson that fills in missing times here. The
    // stamps must therefore be the time of reading and not the kNow at which the row was written.
    clock_.set(kNow + 1000);
    const LineItem read = LineItem::fromJson(row);
    EXPECT_EQ(read.createdAt, kNow + 1000);
    EXPECT_EQ(read.updatedAt, kNow + 1000);
}

TEST_F(LineItemTest, CreateMakesAnUnfiledLineThatIsStampedOnFirstWrite) {
    LineItem fields = sample();
    // With no category given, create has to supply NON_GST; a given one is kept, as the later
    // check with GST_5 shows.
    fields.gstCategory.reset();
    const LineItem made = LineItem::create(fields);
    EXPECT_EQ(made.gstCategory, "NON_GST");
    // The sample belongs to inv-1, yet create drops both document fields, so the new line is tied
    // to no document.
    EXPECT_FALSE(made.docId.has_value());
    EXPECT_FALSE(made.docType.has_value());
    EXPECT_EQ(made.isDeleted, 0);
    EXPECT_EQ(made.createdAt, 0);
    EXPECT_EQ(made.updatedAt, 0);
    EXPECT_EQ(made.syncVersion, 1);
    EXPECT_EQ(made.lineTotalPaise, fields.lineTotalPaise);

    const Json j = made.toJson();
    EXPECT_EQ(j["created_at"], kNow);
    EXPECT_EQ(j["updated_at"], kNow);
    EXPECT_EQ(j["sync_version"], 1);
    // This helper leaves no clock installed, so the checks after it look at no times.
    test::expectFirstWriteStampsOneInstant(made);

    EXPECT_EQ(LineItem::create(sample()).gstCategory, "GST_5");

    // Editors name only the values they have; the rest take their empty defaults.
    const LineItem named = LineItem::create({.lineItemId = "li-2", .companyId = "c-1", .itemId = "it-2",
                                             .itemName = "Salt", .itemCode = "SALT",
                                             .quantity = Decimal::fromInt(1), .unit = "PCS",
                                             .unitPricePaise = 2000, .deviceId = "dev-A"});
    // An omitted member gets the same fallback as one that was reset explicitly.
    EXPECT_EQ(named.gstCategory, "NON_GST");
    EXPECT_FALSE(named.itemHsn.has_value());
    EXPECT_EQ(named.syncVersion, 1);
}

TEST_F(LineItemTest, CopyWithChangesOnlyTheQuantity) {
    // The quantity goes from 2 to 3 while the subtotal stays at 30000, so a caller that needs
    // matching amounts has to work them out separately.
    LineItem line = sample();
    line.quantity = Decimal::fromInt(2);
    const LineItem copy = line.copyWith(Decimal::fromInt(3));
    EXPECT_EQ(copy.quantity, Decimal::fromInt(3));
    LineItem expected = line;
    expected.quantity = Decimal::fromInt(3);
    EXPECT_EQ(copy, expected);  // id, amounts and sync version untouched, nothing recomputed
}

TEST_F(LineItemTest, CloneForDocumentGivesAFreshUnstampedRowUnderThatDocument) {
    // A fixed id makes the clone predictable, so the whole record can be compared below.
    Uuid::install([] { return std::string("new-id"); });
    LineItem source = sample();
    // Cloning a deleted line must give a live one, so the flag starts at 1.
    source.isDeleted = 1;
    const LineItem clone = source.cloneForDocument("ord-9", "SALE_ORDER");
    // The generator is process-wide, so it is removed before the checks and does not leak into
    // other tests.
    Uuid::install({});

    LineItem expected = source;
    expected.lineItemId = "new-id";
    expected.docId = "ord-9";
    expected.docType = "SALE_ORDER";
    expected.isDeleted = 0;
    expected.createdAt = 0;
    expected.updatedAt = 0;
    EXPECT_EQ(clone, expected);
    // Unlike create, which starts again at version 1, a clone carries the version and device of
    // its source.
    EXPECT_EQ(clone.syncVersion, 3);
    EXPECT_EQ(clone.deviceId, "dev-A");
}

TEST_F(LineItemTest, ReadsServerLikeValuesByTheirKinds) {
    struct Case {
        const char* key;
        Json value;  // null means the key is removed
        std::int64_t gstRate;
        const char* quantity;
    };
    // Each row changes one key, and the other column repeats the sample's 500 or "2.5" to show
    // that it is untouched. A rate of 18.9 as a number is cut to 18, but the text "18.5" is not a
    // whole number and gives 0.
    const Case cases[] = {
        {"gst_rate", "1800", 1800, "2.5"},
        {"gst_rate", "18.5", 0, "2.5"},
        {"gst_rate", 18.9, 18, "2.5"},
        {"gst_rate", nullptr, 0, "2.5"},
        {"quantity", nullptr, 500, "0"},
        {"quantity", 2, 500, "2"},
        {"quantity", "1e-3", 500, "0.001"},
        {"quantity", "2.50", 500, "2.5"},
    };
    for (const Case& c : cases) {
        Json row = sample().toJson();
        if (c.value.is_null()) row.erase(c.key); else row[c.key] = c.value;
        const LineItem line = LineItem::fromJson(row);
        EXPECT_EQ(line.gstRate, c.gstRate) << c.key << " " << c.value;
        EXPECT_EQ(line.quantity.toString(), c.quantity) << c.key << " " << c.value;
    }
}

TEST_F(LineItemTest, AbsentAmountsAndTextsReadAsZeroEmptyOrNull) {
    // The price is the one column that has to be there, so this is the smallest row that can be
    // read.
    const Json row = {{"unit_price_paise", 500}};
    const LineItem line = LineItem::fromJson(row);
    EXPECT_EQ(line.unitPricePaise, 500);
    // Missing required texts become the word null, whereas missing optional ones stay absent.
    EXPECT_EQ(line.lineItemId, "null");
    EXPECT_EQ(line.unit, "null");
    EXPECT_FALSE(line.gstCategory.has_value());
    EXPECT_FALSE(line.docId.has_value());
    EXPECT_EQ(line.subtotalPaise, 0);
    EXPECT_EQ(line.cessRate, 0);
    EXPECT_EQ(line.isDeleted, 0);
    // A missing version reads as 0, which differs from the 1 that create assigns.
    EXPECT_EQ(line.syncVersion, 0);
    EXPECT_TRUE(line.quantity.isZero());
    // Other values of an optional text keep their text form.
    EXPECT_EQ(LineItem::fromJson({{"unit_price_paise", 1}, {"item_hsn", 1006}}).itemHsn, "1006");
}

TEST_F(LineItemTest, RowsWithoutAnIntegerPriceOrWithABadQuantityAreUnreadable) {
    // The first three rows fail on the price: missing, text, and fractional. The last two have a
    // valid price, so only the quantity can be the cause.
    const Json bad[] = {
        Json{{"quantity", "2"}},
        Json{{"unit_price_paise", "12000"}},
        Json{{"unit_price_paise", 120.5}},
        Json{{"unit_price_paise", 12000}, {"quantity", "two"}},
        Json{{"unit_price_paise", 12000}, {"quantity", true}},
    };
    for (const Json& row : bad) EXPECT_THROW(LineItem::fromJson(row), AppError) << row;
}

}  // namespace
}  // namespace qv
