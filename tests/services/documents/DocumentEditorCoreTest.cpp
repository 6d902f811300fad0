#include "services/documents/DocumentEditorCore.h"

#include "EditorFixture.h"
#include "domain/CommonUtil.h"
#include "domain/Invoice.h"
#include "domain/documents/LineEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace qv {
namespace {

class DocumentEditorCoreTest : public test::EditorFixture {
protected:
    Item pens;  // sold at 100.00 a piece, 18 % GST

    void SetUp() override {
        EditorFixture::SetUp();
        pens = storeItem("Pens", 5000, "100");
    }

    DocumentEditorCore newCore(DocumentEditorCore::Rules rules = {},
                               const std::optional<Invoice>& stored = std::nullopt) {
        DocumentEditorCore core(company, stored, false, ScreenMode::create, ConfigService::instance(), rules);
        core.opened();
        return core;
    }

    // The picked item's line at its sale price, entered as the editors enter theirs.
    static EditorOutcome enter(DocumentEditorCore& core, const Item& item, const std::string& quantity) {
        core.pickItem(item);
        core.row.qty = quantity;
        const LineEntry::Entry entry{Decimal::parseOrThrow(quantity), core.row.unit, 0, item.salePrice, {}};
        LineEntry::apply(core.lines, item, entry, "c1", core.isInterState(), true);
        return core.lineEntered();
    }
};

TEST_F(DocumentEditorCoreTest, CrossingTheStateBorderRetaxesTheLines) {
    auto core = newCore();
    core.bindBillParty(customer);
    ASSERT_TRUE(enter(core, pens, "1").done);  // 10000, CGST 900, SGST 900
    const std::int64_t payable = core.payableAmountPaise();
    core.bindBillParty(gujaratCustomer);
    EXPECT_TRUE(core.isInterState());
    EXPECT_EQ(core.placeOfSupply(), "24");
    EXPECT_TRUE(core.isRegisteredCompany());
    EXPECT_EQ(core.igstPaise(), 1800);
    EXPECT_EQ(core.lines[0].cgstPaise + core.lines[0].sgstPaise, 0);
    EXPECT_EQ(core.payableAmountPaise(), payable);
    // Shipping to the Gujarat party from a Maharashtra billing party is inter-state too; back to
    // one party it is intra-state again.
    core.bindBillParty(customer);
    core.setShipToDifferentParty(true);
    core.bindShipParty(gujaratCustomer);
    EXPECT_TRUE(core.isInterState());
    core.setShipToDifferentParty(false);
    EXPECT_FALSE(core.isInterState());
    EXPECT_EQ(core.parties().ship().partyId, customer.partyId);
    EXPECT_EQ(core.cgstPaise(), 900);
}

// The invoice's rules and the note's: what a new document rounds off, what the entry row takes
// from an item or line, and whose received amount follows the payable while fully paid.
TEST_F(DocumentEditorCoreTest, TheRulesDecideRoundOffTheEntryRowAndWhoseAmountFollows) {
    pens.discountValue = 250;
    const Invoice stored = invoice("d1", "INV/1", "SALE", 10000, 1800);
    struct Case {
        const char* name;
        DocumentEditorCore::Rules rules;
        std::string pickedDiscount;
        bool editsById;
        bool storedFollows;
    };
    for (const Case& c : {Case{"invoice", {false, true, true}, "2.50", true, true},
                          Case{"note", {true, false, false}, "", false, false}}) {
        SCOPED_TRACE(c.name);
        auto core = newCore(c.rules);
        EXPECT_EQ(core.roundOffEnabled(), c.rules.roundOffByDefault);
        core.bindBillParty(customer);
        core.pickItem(pens);
        EXPECT_EQ(core.row.discount, c.pickedDiscount);
        ASSERT_TRUE(enter(core, pens, "2").done);
        core.editItem(0);
        EXPECT_EQ(core.row.qty, "2");
        EXPECT_EQ(core.row.editingLineId.has_value(), c.editsById);
        EXPECT_EQ(core.row.editingIndex.has_value(), !c.editsById);
        core.editItem(1);  // out of range: the row stays as it is
        EXPECT_EQ(core.row.qty, "2");

        // A new document's amount follows its total while fully paid, a line removed included.
        core.setFullyPaid(true);
        EXPECT_EQ(core.received, CommonUtil::paiseToRupees(core.payableAmountPaise()));
        core.removeItem(0);
        EXPECT_FALSE(core.row.isEditing());
        EXPECT_EQ(core.received, "0.00");

        // A stored one's follows only under the invoice's rule.
        auto reopened = newCore(c.rules, stored);
        reopened.received = "5.00";
        reopened.setFullyPaid(true);
        EXPECT_EQ(reopened.received, c.storedFollows ? "0.00" : "5.00");
    }
}

// Leaving an editor asks only while it holds something the user would lose: any change to a
// header field, party, line, switch or a half-typed entry counts, until a save or post stores it.
TEST_F(DocumentEditorCoreTest, UnsavedInputIsWhatOpeningOrTheLastSaveDidNotHold) {
    DocumentEditorCore unopened(company, std::optional<Invoice>{}, false, ScreenMode::create, ConfigService::instance(), {});
    unopened.lines.push_back(LineItem{});
    EXPECT_FALSE(unopened.hasUnsavedInput()) << "still loading";

    struct Case {
        const char* name;
        std::function<void(DocumentEditorCore&)> change;
    };
    const Case cases[] = {
        {"reference", [](DocumentEditorCore& c) { c.refNo = "PO-7"; }},
        {"notes", [](DocumentEditorCore& c) { c.notes = "deliver Monday"; }},
        {"amount received", [](DocumentEditorCore& c) { c.received = "50"; }},
        {"payment mode", [](DocumentEditorCore& c) { c.paymentMode = "UPI"; }},
        {"date", [](DocumentEditorCore& c) { c.docDate -= 86'400'000; }},
        {"billing party", [this](DocumentEditorCore& c) { c.bindBillParty(customer); }},
        {"typed billing field", [](DocumentEditorCore& c) { c.setBillingField(PartyBinding::Field::Address, "2 Hill Rd"); }},
        {"ship elsewhere", [](DocumentEditorCore& c) { c.setShipToDifferentParty(true); }},
        {"round-off", [](DocumentEditorCore& c) { c.setRoundOffEnabled(!c.roundOffEnabled()); }},
        {"fully paid", [](DocumentEditorCore& c) { c.setFullyPaid(true); }},
        {"picked item not added", [this](DocumentEditorCore& c) { c.pickItem(pens); }},
        {"line", [this](DocumentEditorCore& c) { enter(c, pens, "2"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = newCore();
        EXPECT_FALSE(core.hasUnsavedInput());
        c.change(core);
        EXPECT_TRUE(core.hasUnsavedInput());
        core.markSaved();
        EXPECT_FALSE(core.hasUnsavedInput());
    }

    // A stored document opens as it was stored; taking its only line out is a change.
    const Invoice stored = invoice("d1", "INV/1", "SALE", 10000, 1800);
    auto core = newCore({}, stored);
    enter(core, pens, "1");
    core.markSaved();
    core.removeItem(0);
    EXPECT_TRUE(core.hasUnsavedInput());

    DocumentEditorCore readOnly(company, std::optional<Invoice>{stored}, true, ScreenMode::view, ConfigService::instance(), {});
    readOnly.opened();
    readOnly.notes = "typed into a view";
    EXPECT_FALSE(readOnly.hasUnsavedInput());
}

}  // namespace
}  // namespace qv
