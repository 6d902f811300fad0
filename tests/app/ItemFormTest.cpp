// The item master's decisions without widgets: the item form's fields, units, taxes, discount
// and duplicate rules, the record it writes, the stock adjustment's checks and the list's paging.
#include "app/items/ItemForm.h"
#include "app/items/StockAdjustmentForm.h"
#include "services/items/ItemListState.h"

#include "base/DeviceContext.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using ItemFormField = ItemForm::Field;

// Exercises the item form, the stock adjustment form and the list state as plain objects, without
// a window, database or server. The item form tests build a form from settings and sometimes a
// stored item, change its texts or choices, then call validate() and read error(), or call
// record() and compare the item it would store. Lookup results go in by hand through takeLookup(),
// and list pages through apply(), so no query runs. Prices are typed as decimal text and stored in
// paise: "40" becomes 4000.
ItemForm::Settings itemFormGstSettings() {
    ItemForm::Settings s;
    s.gstinValid = true;
    return s;
}

// A create form filled so that every check passes.
ItemForm validItemForm(ItemForm::Settings settings = itemFormGstSettings()) {
    ItemForm form(std::move(settings), "c1");
    // The outer blanks must not reach the record: RecordOfANewItem expects plain "Soap", and the
    // lookup test expects this name to match "SOAP".
    form.texts.name = QStringLiteral("  Soap ");
    form.texts.code = QStringLiteral("SP1");
    form.texts.hsn = QStringLiteral("3401");
    // The amount discount cases sit on either side of this price: 40 passes and 40.01 is refused,
    // so changing it means changing them too.
    form.texts.salePrice = QStringLiteral("40");
    form.texts.purchasePrice = QStringLiteral("32.50");
    return form;
}

// An item as it would be read back: prices in paise and percentages in hundredths, so a
// discountValue of 1000 shows as "10.00" and a gstRate of 500 belongs to GST_5. The batch number,
// creation time, sync version and device id hold distinct values, which lets the editing test tell
// what was kept, dropped or replaced.
Item storedFormItem() {
    Item item;
    item.itemId = "item-1";
    item.companyId = "c1";
    item.itemName = "Soap";
    item.itemType = "Product";
    item.itemCode = "SP1";
    item.itemHSN = "3401";
    item.baseUnit = "Piece";
    item.packUnit = "Box";
    item.packSize = 12;
    item.salePrice = 4000;
    item.purchasePrice = 3250;
    item.discountType = "PERCENT";
    item.discountValue = 1000;
    item.gstCategory = "GST_5";
    item.gstRate = 500;
    item.batchNo = "B-7";
    item.openingStock = Decimal::fromInt(24);
    item.createdAt = 1700000000000;
    item.syncVersion = 3;
    item.deviceId = "OTHER-PC";
    return item;
}

TEST(ItemFormTest, EveryFieldRefusesWhatItMustWithItsMessage) {
    // One refused input: `change` spoils one field of a form that is otherwise valid, and
    // `message` must appear word for word under `field`.
    struct Case {
        const char* what;
        std::function<void(ItemForm&)> change;
        ItemFormField field;
        const char* message;
    };
    const Case cases[] = {
        {"blank name", [](ItemForm& f) { f.texts.name = "  "; }, ItemFormField::name, "Item Name is Mandatory"},
        {"blank code", [](ItemForm& f) { f.texts.code = ""; }, ItemFormField::code, "Item Code is Mandatory"},
        {"blank HSN", [](ItemForm& f) { f.texts.hsn = " "; }, ItemFormField::hsn, "HSN is Mandatory"},
        {"blank SAC",
         [](ItemForm& f) {
             // A service uses the same field for its SAC, so the error stays under hsn while its
             // wording changes.
             f.pressType(true);
             f.texts.hsn = "";
         },
         ItemFormField::hsn, "SAC is Mandatory"},
        {"five-digit HSN", [](ItemForm& f) { f.texts.hsn = "34011"; }, ItemFormField::hsn,
         "HSN must be 4, 6 or 8 digits"},
        {"SAC with letters",
         [](ItemForm& f) {
             f.pressType(true);
             f.texts.hsn = "9983AB";
         },
         ItemFormField::hsn, "SAC must be 4, 6 or 8 digits"},
        {"blank pack size",
         [](ItemForm& f) {
             // The pack size counts only while the pack unit differs from the base unit. Without
             // this choice the blank size would pass, as the last passing case below shows.
             f.choosePackUnit("Box");
             f.texts.packSize = "";
         },
         ItemFormField::packSize, "Pack Size is Mandatory"},
        {"empty pack",
         [](ItemForm& f) {
             f.choosePackUnit("Box");
             f.texts.packSize = "0";
         },
         ItemFormField::packSize, "Pack Size must be greater than 0"},
        {"blank sale price", [](ItemForm& f) { f.texts.salePrice = ""; }, ItemFormField::salePrice, "Sale Price is Mandatory"},
        {"zero sale price", [](ItemForm& f) { f.texts.salePrice = "0"; }, ItemFormField::salePrice,
         "Sale Price must be greater than 0"},
        {"zero purchase price", [](ItemForm& f) { f.texts.purchasePrice = "0.00"; }, ItemFormField::purchasePrice,
         "Purchase Price must be greater than 0"},
        {"percent above 99", [](ItemForm& f) { f.texts.discount = "99.01"; }, ItemFormField::discount,
         "Please enter a valid discount percentage"},
        {"discount not a number", [](ItemForm& f) { f.texts.discount = "1..2"; }, ItemFormField::discount,
         "Please enter a valid number"},
        {"amount above the sale price",
         [](ItemForm& f) {
             // The limit depends on the discount type. A percentage stops at 99 whatever the
             // price, while an amount is held against the sale price, so 40.01 is refused for
             // being one paisa above 40.00.
             f.chooseDiscountType("AMOUNT");
             f.texts.discount = "40.01";
         },
         ItemFormField::discount, "Discount shouldn't be more than Sale price"},
        {"blank opening stock", [](ItemForm& f) { f.texts.openingStock = ""; }, ItemFormField::openingStock,
         "Stock is Mandatory"},
    };
    // Each case starts from a fresh form, so no error or choice carries over, and the trace names
    // the case when an expectation fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemForm form = validItemForm();
        c.change(form);
        EXPECT_FALSE(form.validate());
        EXPECT_EQ(form.error(c.field).toStdString(), c.message);
        // A single error also shows that the starting form is valid apart from the change, so a
        // new mandatory field has to be filled in validItemForm() or every case fails here.
        EXPECT_EQ(form.errors().size(), 1u) << "only the changed field is refused";
    }

    // The edges that pass, and fields that only count where they are shown.
    struct Pass {
        const char* what;
        std::function<void(ItemForm&)> change;
    };
    const Pass passes[] = {
        {"percent 99", [](ItemForm& f) { f.texts.discount = "99"; }},
        {"empty discount", [](ItemForm& f) { f.texts.discount = ""; }},
        {"amount equal to the sale price",
         [](ItemForm& f) {
             // The bound is inclusive: an amount of 40 on a price of 40 gives the whole price away
             // and is still accepted.
             f.chooseDiscountType("AMOUNT");
             f.texts.discount = "40";
         }},
        {"service without purchase price",
         [](ItemForm& f) {
             // A service has no purchase price, so the blank that a product would be refused for
             // is not checked.
             f.pressType(true);
             f.texts.purchasePrice = "";
         }},
        {"pack unit equal to the base unit", [](ItemForm& f) { f.texts.packSize = ""; }},
    };
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.what);
        ItemForm form = validItemForm();
        p.change(form);
        // The streamed text is evaluated only when the expectation fails, so begin() is not
        // dereferenced on the empty error map of a form that passes.
        EXPECT_TRUE(form.validate()) << form.errors().begin()->second.toStdString();
    }

    // Default settings carry no valid GSTIN, which takes the HSN out of the form and out of its
    // checks.
    ItemForm noGst = validItemForm(ItemForm::Settings{});
    noGst.texts.hsn.clear();
    EXPECT_TRUE(noGst.validate()) << "no HSN field without a valid GSTIN";
    ItemForm::Settings batch = itemFormGstSettings();
    // The batch number becomes mandatory through this setting alone; validItemForm() leaves it
    // blank, which passes while batches are off.
    batch.batchEnabled = true;
    ItemForm withBatch = validItemForm(batch);
    EXPECT_FALSE(withBatch.validate());
    EXPECT_EQ(withBatch.error(ItemFormField::batchNo), QStringLiteral("Batch No is Mandatory"));

    // A form nobody has typed into must report its blank name and code too, not only fields that
    // were filled and then cleared.
    ItemForm empty(itemFormGstSettings(), "c1");
    empty.validate();
    EXPECT_EQ(empty.error(ItemFormField::name), QStringLiteral("Item Name is Mandatory"));
    EXPECT_EQ(empty.error(ItemFormField::code), QStringLiteral("Item Code is Mandatory"));
}

// takeLookup() receives the item found under the typed name or code, or nothing, and returns what
// the caller should do next. The form also remembers a duplicate, and validate() turns it into an
// error under the field that clashes, so each step here calls takeLookup() before validate().
TEST(ItemFormTest, LookupDecidesBetweenSavingRestoringAndDuplicateMessages) {
    ItemForm form = validItemForm();
    EXPECT_EQ(form.takeLookup(std::nullopt), ItemForm::Lookup::none);

    Item live = storedFormItem();
    // This item shares both the code SP1 and, apart from case and outer blanks, the name. The name
    // takes precedence: its error is set and the code stays without one.
    live.itemName = "SOAP";
    EXPECT_EQ(form.takeLookup(live), ItemForm::Lookup::duplicate);
    form.validate();
    EXPECT_EQ(form.error(ItemFormField::name), QStringLiteral("Item Name already exists"));
    EXPECT_TRUE(form.error(ItemFormField::code).isEmpty());

    live.itemName = "Other";  // found by its code
    // A new lookup replaces the remembered one, so the name error from the step before has to be
    // gone.
    form.takeLookup(live);
    form.validate();
    EXPECT_TRUE(form.error(ItemFormField::name).isEmpty());
    EXPECT_EQ(form.error(ItemFormField::code), QStringLiteral("Item Code already ecists"));

    Item deleted = live;
    // A create form treats a match that is marked deleted as an offer to restore, not as a clash,
    // even though it is the same item that was refused just above.
    deleted.isDeleted = 1;
    EXPECT_EQ(form.takeLookup(deleted), ItemForm::Lookup::restore);
    EXPECT_TRUE(form.validate()) << "a restore offer clears the duplicate messages";

    // Editing: only another item of the same name stands in the way (the table allows one).
    ItemForm edit(itemFormGstSettings(), "c1", storedFormItem());
    // The lookup finds the edited item itself, recognised by its itemId, and that must not block
    // saving it under its own name.
    EXPECT_EQ(edit.takeLookup(storedFormItem()), ItemForm::Lookup::none);
    Item other = storedFormItem();
    other.itemId = "item-2";
    // While editing, a deleted match is still a duplicate. There is no restore outcome here,
    // unlike in the create form above.
    other.isDeleted = 1;
    EXPECT_EQ(edit.takeLookup(other), ItemForm::Lookup::duplicate);
    edit.validate();
    EXPECT_EQ(edit.error(ItemFormField::name), QStringLiteral("Item Name already exists"));
}

// Base and pack unit must be of one kind, such as counted or weighed. Choosing a pack unit of
// another kind is refused, while choosing a base unit of another kind wins and resets the pack
// unit to match it.
TEST(ItemFormTest, UnitsKeepThePackInTheBaseUnitsKind) {
    ItemForm form(itemFormGstSettings(), "c1");
    EXPECT_EQ(form.baseUnit(), QStringLiteral("Piece"));
    EXPECT_FALSE(form.showsPackSize());
    EXPECT_TRUE(form.choosePackUnit("Box"));
    EXPECT_TRUE(form.showsPackSize());
    form.texts.packSize = "12";

    // Box does not go with Kilogram, so the pack unit falls back to the base unit and the size
    // from 12 to 1. Keeping the 12 would leave a hidden factor between two equal units.
    form.chooseBaseUnit("Kilogram");
    EXPECT_EQ(form.packUnit(), QStringLiteral("Kilogram"));
    EXPECT_EQ(form.texts.packSize, QStringLiteral("1"));
    EXPECT_FALSE(form.showsPackSize());
    // The refusal is reported by the return value and changes nothing: the pack unit is still
    // Kilogram afterwards.
    EXPECT_FALSE(form.choosePackUnit("Liter")) << ItemForm::kPackCategoryMessage.toStdString();
    EXPECT_EQ(form.packUnit(), QStringLiteral("Kilogram"));
    EXPECT_TRUE(form.choosePackUnit("Bag"));
    form.chooseBaseUnit("Gram");
    EXPECT_EQ(form.packUnit(), QStringLiteral("Bag")) << "same kind: the pack stays";

    // The number of labels and both ends of the list are pinned, so adding, removing or moving a
    // unit there shows up here.
    EXPECT_EQ(ItemForm::unitLabels().size(), 37);
    EXPECT_EQ(ItemForm::unitLabels().front(), QStringLiteral("Piece"));
    EXPECT_EQ(ItemForm::unitLabels().back(), QStringLiteral("Bar"));
}

// The configured default is a label such as "GST-5%", while items store a code such as GST_5 and a
// rate in hundredths of a percent. The form maps between them and has to end up with a rate even
// when a label or code is unknown.
TEST(ItemFormTest, TaxesFollowTheGstinAndTheSettings) {
    ItemForm::Settings settings = itemFormGstSettings();
    settings.defaultTax = "GST-5%";
    settings.cessApplicable = true;
    ItemForm form(settings, "c1");
    ASSERT_TRUE(form.gstRate());
    EXPECT_EQ(form.gstRate()->code(), "GST_5") << "a new item starts at the configured default";
    EXPECT_TRUE(form.showsCess());
    form.chooseCessRate(1200);
    // Choosing Nil Rated hides the cess without clearing it, so the 1200 chosen before is still
    // held.
    form.chooseGstRate("Nil Rated");
    EXPECT_FALSE(form.showsCess());
    EXPECT_EQ(form.cessRate(), 1200) << "the held cess is still saved";

    ItemForm edit(itemFormGstSettings(), "c1", storedFormItem());
    EXPECT_EQ(edit.gstRate()->code(), "GST_5");
    Item unknown = storedFormItem();
    // A category the form does not know falls back to the default tax, which is GST_18 when the
    // settings name no other.
    unknown.gstCategory = "GST_99";
    EXPECT_EQ(ItemForm(itemFormGstSettings(), "c1", unknown).gstRate()->code(), "GST_18") << "the default label";
    ItemForm::Settings badDefault = itemFormGstSettings();
    // Here the stored category and the configured default are both unknown, so the fallback has to
    // go one step further and still arrive at GST_18.
    badDefault.defaultTax = "GST-99%";
    EXPECT_EQ(ItemForm(badDefault, "c1", unknown).record().gstCategory, "GST_18") << "never saved without a rate";

    ItemForm noGst = validItemForm(ItemForm::Settings{});
    EXPECT_FALSE(noGst.showsHsn());
    EXPECT_FALSE(noGst.showsTaxes());
    // validItemForm() typed the HSN 3401, yet none is stored: without a valid GSTIN the record
    // drops hidden tax details and takes NON_GST at rate 0.
    const Item record = noGst.record();
    EXPECT_EQ(record.gstCategory, "NON_GST");
    EXPECT_EQ(record.gstRate, 0);
    EXPECT_EQ(record.itemHSN, std::nullopt);
}

TEST(ItemFormTest, RecordOfANewItem) {
    ItemForm form = validItemForm();
    form.choosePackUnit("Box");
    form.texts.packSize = "12";
    form.texts.openingStock = "25";
    // Outer blanks are trimmed from the location as they are from the name.
    form.texts.location = " Rack 2 ";
    form.chooseCategory("Bath");
    ASSERT_TRUE(form.validate());
    const Item item = form.record();
    EXPECT_FALSE(item.itemId.empty());
    EXPECT_EQ(item.companyId, "c1");
    EXPECT_EQ(item.itemName, "Soap");
    EXPECT_EQ(item.itemType, "Product");
    EXPECT_EQ(item.itemLocation, "Rack 2");
    EXPECT_EQ(item.baseUnit, "Piece");
    EXPECT_EQ(item.packUnit, "Box");
    EXPECT_EQ(item.packSize, 12);
    EXPECT_EQ(item.category, "Bath");
    EXPECT_EQ(item.salePrice, 4000);
    EXPECT_EQ(item.purchasePrice, 3250);
    EXPECT_EQ(item.discountType, "PERCENT");
    EXPECT_EQ(item.gstCategory, "GST_18");
    // No rate was chosen, so this is the default GST_18, written as 18.00 percent in hundredths.
    EXPECT_EQ(item.gstRate, 1800);
    EXPECT_EQ(item.openingStock, Decimal::fromInt(25));
    EXPECT_EQ(item.additionalFields, "[]");
    // An absent value, not an empty string, is stored while batches are off.
    EXPECT_EQ(item.batchNo, std::nullopt);
    EXPECT_EQ(item.syncVersion, 1);
    EXPECT_EQ(item.createdAt, 0) << "stamped by the first write";

    ItemForm service = validItemForm();
    service.pressType(true);
    EXPECT_TRUE(service.isService());
    // Pressing the same type twice flips it back to product, so the third press below is needed to
    // end up with a service.
    service.pressType(true);
    EXPECT_FALSE(service.isService()) << "pressing the selected choice switches";
    service.pressType(true);
    // The text still holds 32.50 from validItemForm(); the record ignores it for a service and
    // stores 0.
    EXPECT_EQ(service.record().purchasePrice, 0);
    EXPECT_EQ(service.record().packSize, 1) << "an empty pack size stores 1";
}

TEST(ItemFormTest, EditingKeepsWhatTheFormDoesNotShow) {
    // The device id is set outside any form and stands in for the machine doing the edit; record()
    // must replace the stored OTHER-PC with it.
    DeviceContext::setDeviceId("DESKTOP-EDITOR");
    Item stored = storedFormItem();
    // The second field has no value key. It must be read with an empty value and not be dropped.
    stored.additionalFields = R"([{"name":"Colour","value":"Red"},{"name":"Size"}])";
    // Local midnight, so that formatting it as a date and reading it back on save gives the same
    // milliseconds.
    stored.expiryDate = QDateTime(QDate(2026, 3, 31), QTime(0, 0)).toMSecsSinceEpoch();
    ItemForm::Settings settings = itemFormGstSettings();
    settings.expiryEnabled = true;
    settings.dateFormat = QStringLiteral("dd-MM-yyyy");
    ItemForm form(settings, "c1", stored);
    EXPECT_EQ(form.title(), QStringLiteral("Update Item"));
    EXPECT_EQ(form.texts.discount, QStringLiteral("10.00"));
    EXPECT_EQ(form.texts.salePrice, QStringLiteral("40.00"));
    EXPECT_EQ(form.texts.packSize, QStringLiteral("12"));
    EXPECT_TRUE(form.showsPackSize());
    EXPECT_EQ(form.texts.expiry, QStringLiteral("31-03-2026"));
    EXPECT_EQ(form.customFields(), (std::vector<ItemForm::CustomField>{{"Colour", "Red"}, {"Size", ""}}));

    ASSERT_TRUE(form.validate());
    const Item saved = form.record();
    EXPECT_EQ(saved.itemId, "item-1");
    EXPECT_EQ(saved.discountValue, 1000);
    EXPECT_EQ(saved.createdAt, stored.createdAt);
    EXPECT_EQ(saved.syncVersion, 3) << "the repository raises it";
    EXPECT_EQ(saved.deviceId, "DESKTOP-EDITOR") << "an edit stores this machine";
    // The stored item had batch B-7, but with the batch setting off an edit clears it instead of
    // carrying it along unseen.
    EXPECT_EQ(saved.batchNo, std::nullopt) << "batch numbers are off";
    EXPECT_EQ(saved.expiryDate, stored.expiryDate);
    EXPECT_EQ(saved.openingStock, Decimal::fromInt(24));
}

TEST(ItemFormTest, UserDefinedFieldsAreAddedInOrderAndStoredAsJson) {
    ItemForm form(itemFormGstSettings(), "c1");
    form.pendingText = "Cotton";
    // A refused add keeps what was typed: "Cotton" is still pending and becomes the value of
    // "Material" two lines further down.
    EXPECT_FALSE(form.addPending()) << "no name, nothing added";
    form.pendingName = "Material";
    EXPECT_TRUE(form.addPending());
    // The type is chosen before the date is set, and a successful add puts it back to text, so
    // each date field has to choose it again.
    form.choosePendingType(ItemForm::CustomType::date);
    form.pendingDate = QDate(2025, 1, 5);
    form.pendingName = "Made";
    EXPECT_TRUE(form.addPending());
    EXPECT_EQ(form.pendingType(), ItemForm::CustomType::text);
    EXPECT_TRUE(form.pendingText.isEmpty());
    form.pendingName = "Grade";
    form.pendingText = "A";
    EXPECT_TRUE(form.addPending()) << "adding after a date field works";
    // The index counts from 0, so 2 removes "Grade", the last one added, and the first two keep
    // their order.
    form.removeCustomField(2);
    EXPECT_EQ(form.customFieldsJson(), R"([{"name":"Material","value":"Cotton"},{"name":"Made","value":"2025-01-05"}])");

    // Each input breaks a different expectation: an object where an array is needed, text that is
    // no JSON, entries that are no objects, and a name that is no string. All must give an empty
    // list and not throw, since stored text may be damaged.
    for (const char* bad : {"{\"name\":\"x\"}", "not json", "[1,2]", "[{\"name\":5}]"}) {
        EXPECT_TRUE(ItemForm::parseCustomFields(std::string(bad)).empty()) << bad;
    }
}

TEST(StockAdjustmentFormTest, QuantityAndReasonChecksAndTheRequest) {
    struct Case {
        const char* quantity;
        const char* message;
    };
    // Only whole numbers above zero pass, after trimming and with leading zeros allowed. The
    // quantity limit of 1000000000 is inclusive, and anything above it gets its own message
    // instead of "Enter valid quantity".
    for (const Case& c : {Case{"", "Quantity is required"}, Case{"   ", "Quantity is required"},
                          Case{"0", "Enter valid quantity"}, Case{"000", "Enter valid quantity"},
                          Case{"2.5", "Enter valid quantity"}, Case{"-3", "Enter valid quantity"},
                          Case{"abc", "Enter valid quantity"}, Case{"3", ""}, Case{" 007 ", ""},
                          Case{"1000000000", ""}, Case{"1000000001", "Quantity is too large"},
                          Case{"999999999999", "Quantity is too large"}}) {
        StockAdjustmentForm form;
        form.quantity = c.quantity;
        EXPECT_EQ(form.quantityError().toStdString(), c.message) << c.quantity;
    }
    // The adjustment's value at the item's purchase price has the amount's ceiling.
    struct Valued {
        const char* quantity;
        std::int64_t purchasePaise;
        const char* message;
    };
    // The value is quantity times price in paise. 1000000 times 10000000 is 10^13 and passes,
    // while one piece more does not. In the last case the quantity is at its own limit and
    // allowed, but at 10001 paise the value comes to 1.0001 times 10^13.
    for (const Valued& c : {Valued{"1000000", 10'000'000, ""}, Valued{"1000001", 10'000'000, "Amount is too large"},
                            Valued{"1000000000", 10'001, "Amount is too large"}}) {
        Item item;
        item.purchasePrice = c.purchasePaise;
        StockAdjustmentForm form(item);
        form.quantity = c.quantity;
        EXPECT_EQ(form.quantityError().toStdString(), c.message) << c.quantity << " at " << c.purchasePaise;
    }
    StockAdjustmentForm form;
    form.quantity = "3";
    EXPECT_EQ(form.reasonError(), QStringLiteral("Reason is required"));
    EXPECT_FALSE(form.isValid());
    // The reason is an index into the list of reasons, so 0 is a real choice ("Damaged goods") and
    // must not be taken for nothing chosen.
    form.reason = 0;
    form.type = StockAdjustmentForm::Type::decrease;
    form.notes = "  torn packs ";
    form.date = QDateTime::fromMSecsSinceEpoch(1718000000000);
    form.pickDate(QDate(2024, 5, 1));
    ASSERT_TRUE(form.isValid());
    const Json request = form.request();
    // The quantity is typed without a sign; the decrease type adds the minus in the request.
    EXPECT_EQ(request["quantity"], "-3");
    EXPECT_EQ(request["reason"], "Damaged goods");
    EXPECT_EQ(request["notes"], "torn packs");
    // doc_date is in milliseconds, so it is turned back into a local date before it is compared
    // with the picked day.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(request["doc_date"].get<std::int64_t>()).date(), QDate(2024, 5, 1));
    form.type = StockAdjustmentForm::Type::increase;
    form.quantity = " 007 ";
    // The number is sent in plain form, without the blanks and leading zeros, and an increase
    // carries no sign.
    EXPECT_EQ(form.request()["quantity"], "7");
}

TEST(ItemListStateTest, PagesCountsAndStatuses) {
    struct Count {
        std::int64_t total;
        int pages;
    };
    // A page holds 8 rows: 17 rows make 8 + 8 + 1, so 3 pages. An empty list still has one page,
    // and 100000 rows, which would need 12500 pages, stop at 9999.
    for (const Count& c : {Count{0, 1}, Count{8, 1}, Count{9, 2}, Count{17, 3}, Count{100000, 9999}}) {
        EXPECT_EQ(ItemListState::pageCountOf(c.total), c.pages) << c.total;
    }
    using S = ItemListState::StockStatus;
    const auto d = [](const char* t) { return Decimal::parseOrThrow(t); };
    EXPECT_EQ(ItemListState::stockStatus(d("11"), d("10")), S::inStock);
    // Stock equal to the minimum already counts as low, and zero or less is out of stock whatever
    // the minimum is.
    EXPECT_EQ(ItemListState::stockStatus(d("10"), d("10")), S::lowStock);
    EXPECT_EQ(ItemListState::stockStatus(d("0"), d("10")), S::outOfStock);
    EXPECT_EQ(ItemListState::stockStatus(d("-2"), d("0")), S::outOfStock);
    EXPECT_EQ(ItemListState::statusText(S::outOfStock), QStringLiteral("Out Of Stock"));

    EXPECT_EQ(ItemListState::headers({}).join('|'),
              QStringLiteral("Item Name|Item Type|Base Unit|Item Code|Location|Sale Price|Available\nStock|Stock "
                             "Status|Actions"));
    // Nine columns are shown without options, and each of the three options adds one.
    EXPECT_EQ(ItemListState::headers({.hsn = true, .batch = true, .expiry = true}).size(), 12);

    // A load asked for later wins; an older one is dropped.
    ItemListState state;
    // firstPage() hands back the request to load. Both are made before either is answered, as
    // happens when a second search overtakes the first.
    const auto first = state.firstPage("soap");
    const auto second = state.firstPage("oil");
    ItemRepo::ItemPage page;
    page.total = 17;
    page.rows.resize(8);
    // The dropped answer must also leave the loading state on, because the newer one is still
    // outstanding.
    EXPECT_FALSE(state.apply(first, page));
    EXPECT_TRUE(state.loading());
    EXPECT_TRUE(state.apply(second, page));
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(state.footerText(), QStringLiteral("Showing page  1 of 3"));
    // On the first page there is nothing to go back to, so no request comes out and the next call
    // still leads to page index 1.
    EXPECT_FALSE(state.previousPage());
    const auto next = state.nextPage();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->pageIndex, 1);
    EXPECT_EQ(next->search, "oil");
    // Paging on within a search does not count the matches again; the count of the search stays.
    EXPECT_FALSE(next->count);
    ItemRepo::ItemPage uncounted;
    // This page carries no total of its own, so the 17 from the first load has to keep the footer
    // at 3 pages.
    uncounted.counted = false;
    uncounted.rows.resize(8);
    EXPECT_TRUE(state.apply(*next, uncounted));
    EXPECT_EQ(state.footerText(), QStringLiteral("Showing page  2 of 3"));
    const auto back = state.previousPage();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->count);  // the first page is read from the start, count included
    EXPECT_TRUE(state.currentPage().count);
    EXPECT_TRUE(state.firstPage("ghee").count);
}

}  // namespace
}  // namespace qv
