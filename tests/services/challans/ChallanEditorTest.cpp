#include "services/challans/ChallanEditor.h"

#include "ChallanSteps.h"
#include "services/documents/EditorFixture.h"
#include "services/documents/StockReplay.h"
#include "db/documents/ChallanRepo.h"
#include "db/stock/StockLedger.h"
#include "services/challans/ChallanSaving.h"
#include "services/edocuments/TransportChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

class ChallanEditorTest : public test::EditorFixture {
protected:
    Item pens;  // 100 pieces in stock at 50.00, 12 a box

    void SetUp() override {
        EditorFixture::SetUp();
        pens = storeItem("Pens", 5000, "100");
    }

    ChallanEditor newChallan(const std::string& supplyType) {
        return test::ChallanSteps::newChallan(company, customer, kDocDate, supplyType);
    }
    ChallanEditor reopen(const std::string& docId) { return test::ChallanSteps::reopen(company, docId); }

    std::string stock(const Item& item) { return StockLedger::availableStock(db(), "c1", item.itemId).toString(); }
    std::int64_t count(const std::string& table) {
        return db().queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }
};

TEST_F(ChallanEditorTest, PackEntryMovesBaseUnitsOutAndInAndStoresTheTransportAsChosen) {
    for (const auto& [supply, after] : std::vector<std::pair<std::string, std::string>>{{"OUTWARD", "73"}, {"INWARD", "100"}}) {
        auto state = newChallan(supply);
        ASSERT_TRUE(test::ChallanSteps::enter(state, pens, "2.25", "Box").done);  // two boxes and three pieces
        ASSERT_EQ(state.core().lines.size(), 2u);
        state.transport.vehicleNo = "abc";  // typed under road, then out of sight under rail
        state.transport.setMode("2");
        state.transport.distance = "12.5";
        state.transport.transDocNo = " RR-9 ";
        state.transport.transDocDate = kDocDate;
        // Its e-way bill travels with the same transport: trimmed, blanks not entered.
        const TransportInput sent = state.transport.toInput();
        EXPECT_EQ(sent.transMode, "2");
        EXPECT_EQ(sent.transDistance, 0);
        EXPECT_EQ(sent.transDocNo, "RR-9");
        EXPECT_EQ(sent.transDocDate, kDocDate);
        EXPECT_EQ(sent.vehicleNo, std::nullopt);
        EXPECT_EQ(sent.vehicleType, "R");
        const std::string id = test::ChallanSteps::save(state);
        EXPECT_EQ(stock(pens), after) << supply;
        const Json row = db().queryOne("SELECT * FROM challan WHERE doc_id = ?", Json::array({id})).value();
        EXPECT_EQ(row.at("doc_number").get<std::string>().rfind("DC", 0), 0u);
        EXPECT_EQ(row.at("distance_km"), 0);
        EXPECT_EQ(row.at("trans_doc_no"), "RR-9");
        EXPECT_TRUE(row.at("vehicle_no").is_null()) << "a number no longer shown is not stored";
        EXPECT_TRUE(row.at("transporter_id").is_null());
        EXPECT_EQ(row.at("status"), "POSTED");
    }
}

TEST_F(ChallanEditorTest, TheChallansOwnFieldsCountAsUnsavedInputUntilSaved) {
    const std::vector<std::pair<const char*, std::function<void(ChallanEditor&)>>> edits = {
        {"supply type", [](ChallanEditor& s) { s.supplyType = "INWARD"; }},
        {"purpose", [](ChallanEditor& s) { s.purpose = "TRANSFER"; }},
        {"vehicle", [](ChallanEditor& s) { s.transport.vehicleNo = "MH12AB1234"; }},
        {"mode", [](ChallanEditor& s) { s.transport.setMode("3"); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        auto state = newChallan("OUTWARD");
        state.markSaved();
        EXPECT_FALSE(state.hasUnsavedInput());
        edit(state);
        EXPECT_TRUE(state.hasUnsavedInput());
        state.markSaved();
        EXPECT_FALSE(state.hasUnsavedInput());
    }
}

TEST_F(ChallanEditorTest, OutwardEntryIsHeldToStockAndInwardIsNot) {
    auto outward = newChallan("OUTWARD");
    EXPECT_EQ(test::ChallanSteps::enter(outward, pens, "101").error, ItemEntryFlow::kInsufficientStock);
    std::string asked;
    db().execute("UPDATE item SET min_stock = '90' WHERE item_id = ?", Json::array({pens.itemId}));
    outward.core().pickItem(pens);
    outward.core().row.qty = "20";
    EXPECT_FALSE(outward.addOrUpdateItem([&](const std::string&, const std::string& message) {
                            asked = message;
                            return false;
                        }).done);
    EXPECT_NE(asked.find(" after movement"), std::string::npos) << asked;
    auto inward = newChallan("INWARD");
    EXPECT_TRUE(test::ChallanSteps::enter(inward, pens, "500").done);
}

TEST_F(ChallanEditorTest, RefusedAndFailedSavesWriteNothing) {
    auto empty = newChallan("OUTWARD");
    EXPECT_EQ(empty.saveChallan(test::ChallanSteps::yes).error, ChallanEditor::kAddItem);
    const std::int64_t movements = count("stock_transaction");
    struct Case {
        const char* name;
        std::function<void(ChallanEditor&)> arrange;
        int numbersAsked;  // a refused date asks for none
    };
    const std::vector<Case> cases = {
        {"offline", [](ChallanEditor&) { online = false; }, 0},
        {"number refused", [this](ChallanEditor&) { misc.failWith("Failed to generate document number"); }, 1},
        {"no open year", [](ChallanEditor& s) { s.core().docDate = 1; }, 0},
    };
    for (const Case& c : cases) {
        auto state = newChallan("OUTWARD");
        ASSERT_TRUE(test::ChallanSteps::enter(state, pens, "5").done);
        c.arrange(state);
        const int calls = misc.callCount();
        const EditorOutcome outcome = state.saveChallan(test::ChallanSteps::yes);
        EXPECT_EQ(misc.callCount() - calls, c.numbersAsked) << c.name;
        EXPECT_FALSE(outcome.done) << c.name;
        EXPECT_EQ(outcome.error.rfind("challan save failed", 0), 0u) << c.name << ": " << outcome.error;
        EXPECT_FALSE(state.core().saving);
        EXPECT_EQ(count("challan"), 0) << c.name;
        EXPECT_EQ(count("stock_transaction"), movements) << c.name;
        online = true;
        misc.succeed();
    }
}

// The challan's own Vehicle No is held to the e-way bill's rule when the challan is saved, under
// the field and before a number is drawn; only the field shown (road, own vehicle) is judged, and a
// number left behind by a switch to another mode is not stored.
TEST_F(ChallanEditorTest, VehicleNumberIsCheckedAtSavingUnderItsField) {
    struct Case {
        const char* name;
        std::function<void(ChallanTransport&)> arrange;
        bool refused;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"letters only", [](ChallanTransport& t) { t.vehicleNo = "abc"; }, true, ""},
        {"no four digits at the end", [](ChallanTransport& t) { t.vehicleNo = "MH12AB123X"; }, true, ""},
        {"a blank inside", [](ChallanTransport& t) { t.vehicleNo = "MH12 AB1234"; }, true, ""},
        {"too long", [](ChallanTransport& t) { t.vehicleNo = "MH12AB12341234567"; }, true, ""},
        {"registration, trimmed", [](ChallanTransport& t) { t.vehicleNo = " MH12AB1234 "; }, false, "MH12AB1234"},
        {"temporary number", [](ChallanTransport& t) { t.vehicleNo = "TR12345AB"; }, false, "TR12345AB"},
        {"left blank", [](ChallanTransport& t) { t.vehicleNo = "  "; }, false, ""},
        {"sent by transporter", [](ChallanTransport& t) {
             t.vehicleNo = "abc";
             t.kind = ChallanTransport::kTransporter;
         }, false, ""},
        {"typed under road, then air", [](ChallanTransport& t) {
             t.vehicleNo = "abc";
             t.setMode("3");
         }, false, ""},
        {"typed under road, then ship", [](ChallanTransport& t) {
             t.vehicleNo = "MH12AB1234";
             t.setMode("4");
         }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = newChallan("OUTWARD");
        ASSERT_TRUE(test::ChallanSteps::enter(state, pens, "1").done);
        c.arrange(state.transport);
        const std::int64_t challans = count("challan");
        const int calls = misc.callCount();
        const EditorOutcome outcome = state.saveChallan(test::ChallanSteps::yes);
        if (c.refused) {
            EXPECT_FALSE(outcome.done);
            EXPECT_TRUE(outcome.error.empty()) << "told under the field, not in a snack bar: " << outcome.error;
            EXPECT_EQ(state.vehicleError, TransportChecks::kInvalidVehicleNumber);
            EXPECT_EQ(count("challan"), challans);
            EXPECT_EQ(misc.callCount(), calls) << "no number drawn";
            EXPECT_FALSE(state.core().saving);
            // The refusal stays while the number still earns it and goes once it is mended.
            state.transport.vehicleNo += "x";
            state.transportEdited();
            EXPECT_EQ(state.vehicleError, TransportChecks::kInvalidVehicleNumber);
            state.transport.vehicleNo = "KA01MN0001";
            state.transportEdited();
            EXPECT_EQ(state.vehicleError, "");
            EXPECT_TRUE(state.saveChallan(test::ChallanSteps::yes).done);
        } else {
            EXPECT_TRUE(outcome.done) << outcome.error;
            EXPECT_EQ(state.vehicleError, "");
            const Json row = db().queryOne("SELECT vehicle_no FROM challan ORDER BY rowid DESC LIMIT 1").value();
            EXPECT_EQ(row.at("vehicle_no").is_null() ? std::string() : row.at("vehicle_no").get<std::string>(),
                      c.stored);
        }
    }
}

// A saved challan keeps the year of its number: re-dated into the next year it is refused under
// the date field alone, writing nothing, and the message goes once a date of its year is saved.
TEST_F(ChallanEditorTest, ADateOutsideTheYearOfTheNumberIsRefusedUnderTheDateField) {
    files.seedYear("fy2", "c1", kFy1End + 1, kFy1End + 365LL * 24 * 3600 * 1000);
    auto fresh = newChallan("OUTWARD");
    ASSERT_TRUE(test::ChallanSteps::enter(fresh, pens, "5").done);
    const std::string docId = test::ChallanSteps::save(fresh);
    const std::int64_t movements = count("stock_transaction");

    auto state = reopen(docId);
    state.core().docDate = kFy1End + 6 * 24 * 3600 * 1000LL;
    const EditorOutcome outcome = state.saveChallan(test::ChallanSteps::yes);
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.error.empty()) << "told under the field, not in a snack bar: " << outcome.error;
    EXPECT_EQ(state.core().dateError,
              "A saved document keeps the financial year of its number: choose a date from 2024-04-01 to 2025-03-31");
    EXPECT_FALSE(state.core().saving);
    EXPECT_EQ(db().queryOne("SELECT doc_date FROM challan")->at("doc_date"), kDocDate);
    EXPECT_EQ(count("stock_transaction"), movements);

    state.core().docDate = kFy1End;
    EXPECT_TRUE(state.saveChallan(test::ChallanSteps::yes).done);
    EXPECT_EQ(state.core().dateError, "");
}

// Stored challans edited once little stock is left: what a challan already took out counts back
// into the stock its lines are held to (less what it brought in), item by item, so only a real
// shortage is refused. The challans are dated in March and edited in April, after the year turned.
// Before: Cement 35 - A 8 - B 10 - D 15 (a box and 3 pieces) = 2; Sand 2 + C 6 inward = 8, its
// minimum 1.
TEST_F(ChallanEditorTest, AStoredChallanCountsItsOwnGoodsWhenEdited) {
    const std::int64_t day = 24 * 3600 * 1000LL;
    const std::int64_t march20 = kFy1End + 1 - 12 * day;
    files.seedYear("fy2", "c1", kFy1End + 1, kFy1End + 365 * day);
    const Item cement = storeItem("Cement", 30000, "35");
    const Item sand = storeItem("Sand", 5000, "2");
    db().execute("UPDATE item SET min_stock = '1' WHERE item_id = ?", Json::array({sand.itemId}));
    clock.set(march20);
    std::map<std::string, std::string> ids;
    const auto store = [&](const char* key, const char* supply, const Item& item, const char* qty, const char* unit) {
        auto state = test::ChallanSteps::newChallan(company, customer, march20, supply);
        ASSERT_TRUE(test::ChallanSteps::enter(state, item, qty, unit).done) << key;
        ids[key] = test::ChallanSteps::save(state);
    };
    store("A", "OUTWARD", cement, "8", "");
    store("B", "OUTWARD", cement, "10", "");
    store("C", "INWARD", sand, "6", "");
    store("D", "OUTWARD", cement, "1.25", "Box");
    ASSERT_EQ(stock(cement), "2");
    ASSERT_EQ(stock(sand), "8");
    clock.set(kFy1End + 5 * day);

    struct Case {
        const char* name;
        const char* challan;
        const char* supply;  // empty: kept
        std::size_t line;
        const Item* item;
        const char* qty;
        const char* refusal;  // empty: entered and saved
        const char* asked;    // the minimum-stock question, empty when none
        const char* cementAfter;
        const char* sandAfter;
    };
    const char* shortage = ItemEntryFlow::kInsufficientStock;
    const std::vector<Case> cases = {
        {"raised beyond its own goods", "A", "", 0, &cement, "11", shortage, "", "2", "8"},
        {"raised to the shelf and its own goods", "A", "", 0, &cement, "10", "", "", "0", "8"},
        {"another challan saved again unchanged", "B", "", 0, &cement, "10", "", "", "0", "8"},
        {"lowered with nothing on the shelf", "B", "", 0, &cement, "4", "", "", "6", "8"},
        {"two lines of the item, raised within", "D", "", 1, &cement, "9", "", "", "0", "8"},
        {"two lines of the item, raised beyond", "D", "", 1, &cement, "10", shortage, "", "0", "8"},
        {"inward turned outward, beyond what else is there", "C", "OUTWARD", 0, &sand, "3", shortage, "", "0", "8"},
        {"inward turned outward, within", "C", "OUTWARD", 0, &sand, "2", "",
         "Only 2 available; this will reduce below min threshold of 1 after movement", "0", "0"},
        {"its goods of another item do not count", "A", "", 0, &sand, "1", shortage, "", "0", "0"},
        {"inward is not held to stock", "C", "INWARD", 0, &sand, "6", "", "", "0", "8"},
        {"its line changed to another item", "A", "", 0, &sand, "8", "",
         "Only 8 available; this will reduce below min threshold of 1 after movement", "10", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = reopen(ids.at(c.challan));
        if (*c.supply) state.supplyType = c.supply;
        state.core().editItem(c.line);
        if (c.item->itemId != state.core().row.selectedItemId) state.core().pickItem(*c.item);
        state.core().row.qty = c.qty;
        std::string asked;
        const EditorOutcome entered = state.addOrUpdateItem([&](const std::string&, const std::string& message) {
            asked = message;
            return true;
        });
        EXPECT_EQ(entered.error, c.refusal);
        EXPECT_EQ(asked, c.asked);
        if (entered.done) {
            EXPECT_TRUE(state.saveChallan(test::ChallanSteps::yes).done);
        }
        EXPECT_EQ(stock(cement), c.cementAfter);
        EXPECT_EQ(stock(sand), c.sandAfter);
    }
}

// The supply type is chosen apart from the lines, so saving holds goods going out to the stock as
// line entry does: a challan whose lines went in while it was inward and that is saved outward
// (new, or stored and turned without touching a line) is refused beyond the shelf and its own
// goods, unless negative stock is allowed; a refused save stores nothing and asks for no number.
// Each case has an item of its own with 10 in stock.
TEST_F(ChallanEditorTest, SavingOutwardHoldsTheLinesToStockWhateverTheyWereEnteredUnder) {
    constexpr const char* in = "INWARD";
    constexpr const char* out = "OUTWARD";
    const char* shortage = ItemEntryFlow::kInsufficientStock;
    struct Case {
        const char* name;
        bool negativeAllowed;
        const char* qty;
        const char* enteredAs;              // while the line went in
        std::vector<const char*> savedAs;   // the first save, then each later save of the stored challan
        const char* refusal;                // of the last save; empty: stored
        const char* stockAfter;
    };
    const std::vector<Case> cases = {
        {"new, inward turned outward, past the stock", false, "50", in, {out}, shortage, "10"},
        {"the same with negative stock allowed", true, "50", in, {out}, "", "-40"},
        {"new, inward turned outward, within the stock", false, "10", in, {out}, "", "0"},
        {"new, outward turned inward", false, "6", out, {in}, "", "16"},
        {"stored inward turned outward, past the stock and its own goods", false, "40", in, {in, out}, shortage, "50"},
        {"the same with negative stock allowed", true, "40", in, {in, out}, "", "-30"},
        {"stored inward turned outward, within", false, "5", in, {in, out}, "", "5"},
        {"stored outward turned inward", false, "8", out, {out, in}, "", "18"},
        {"stored outward turned inward and back again", false, "8", out, {out, in, out}, "", "2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setConfig("item_allow_negative_stock", c.negativeAllowed ? "true" : "false");
        const Item item = storeItem("Cement " + std::to_string(++n), 30000, "10");
        auto state = newChallan(c.enteredAs);
        ASSERT_TRUE(test::ChallanSteps::enter(state, item, c.qty).done);
        std::optional<ChallanEditor> editor;
        EditorOutcome saved;
        int calls = 0;
        std::int64_t challans = 0;
        std::string storedType;
        for (std::size_t i = 0; i < c.savedAs.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(saved.done) << saved.error;
                editor.emplace(reopen(state.core().newDocId()));
            }
            ChallanEditor& saving = i == 0 ? state : *editor;
            calls = misc.callCount();
            challans = count("challan");
            storedType = i == 0 ? "" : saving.supplyType;
            saving.supplyType = c.savedAs[i];
            saved = saving.saveChallan(test::ChallanSteps::yes);
        }
        EXPECT_EQ(saved.error, c.refusal);
        EXPECT_EQ(saved.done, !*c.refusal);
        EXPECT_EQ(stock(item), c.stockAfter);
        if (*c.refusal) {
            EXPECT_EQ(misc.callCount(), calls) << "a refused challan spends no number";
            EXPECT_EQ(count("challan"), challans);
            if (!storedType.empty()) {
                EXPECT_EQ(db().queryOne("SELECT supply_type FROM challan WHERE doc_id = ?",
                                        Json::array({state.core().newDocId()}))->at("supply_type"), storedType);
            }
        }
    }
}

// A stored challan whose item other documents have since taken below nothing: what takes no more
// of an item than the challan already took is never refused for it (the short item lowered, the
// challan saved again unchanged, another item lowered), while raising the short item is refused,
// at entry or at saving, unless negative stock is allowed. The short item stands on two lines (a box
// and three pieces) and both count. Each case has items of its own: 20 Cement and 20 Lime in stock,
// the challan takes 5 Cement and 15 Lime, and another challan takes 9 Lime (with negative stock
// allowed for it) before the edit is entered, or between entering it and saving it: Lime at -4.
TEST_F(ChallanEditorTest, AStoredChallanShortOfAnItemIsRefusedOnlyWhatTakesMoreOfIt) {
    using Edit = std::function<EditorOutcome(ChallanEditor&, const ConfirmQuestion&)>;
    const auto retype = [](std::size_t line, const char* qty) -> Edit {
        return [line, qty](ChallanEditor& state, const ConfirmQuestion& ask) {
            state.core().editItem(line);
            state.core().row.qty = qty;
            return state.addOrUpdateItem(ask);
        };
    };
    const auto untouched = [](std::function<void(ChallanEditor&)> change) -> Edit {
        return [change](ChallanEditor& state, const ConfirmQuestion&) {
            change(state);
            EditorOutcome kept;
            kept.done = true;
            return kept;
        };
    };
    // The challan's lines: 5 Cement, a box of Lime, 3 Lime.
    const Edit limeLowered = untouched([](ChallanEditor& state) { state.core().removeItem(2); });
    const Edit vehicleAdded = untouched([](ChallanEditor& state) { state.transport.vehicleNo = "MH12AB1234"; });
    const Edit limeRaised = retype(2, "4");
    const char* shortage = ItemEntryFlow::kInsufficientStock;
    struct Case {
        const char* name;
        Edit edit;
        bool shortBeforeEntry;  // else the other challan comes between entry and saving
        bool negativeAllowed;
        const char* refusal;  // of the entry, else of the save; empty: stored
        bool asked;           // the minimum-stock question was put
        const char* cementAfter;
        const char* limeAfter;
    };
    const std::vector<Case> cases = {
        {"the short item lowered, 15 to 12", limeLowered, true, false, "", false, "15", "-1"},
        {"saved again unchanged, a vehicle number added", vehicleAdded, true, false, "", false, "15", "-4"},
        {"the other item lowered, 5 to 3", retype(0, "3"), true, false, "", false, "17", "-4"},
        {"the short item raised, 15 to 16", limeRaised, true, false, shortage, false, "15", "-4"},
        {"the short item raised while there was stock, saved short", limeRaised, false, false, shortage, false, "15",
         "-4"},
        {"the same with negative stock allowed", limeRaised, false, true, "", true, "15", "-5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        setConfig("item_allow_negative_stock", "false");
        const Item cement = storeItem("Cement " + std::to_string(n), 30000, "20");
        const Item lime = storeItem("Lime " + std::to_string(n), 20000, "20");
        auto first = newChallan("OUTWARD");
        ASSERT_TRUE(test::ChallanSteps::enter(first, cement, "5").done);
        ASSERT_TRUE(test::ChallanSteps::enter(first, lime, "15").done);
        ASSERT_EQ(first.core().lines.size(), 3u);
        const std::string docId = test::ChallanSteps::save(first);
        const auto takeLime = [&] {
            setConfig("item_allow_negative_stock", "true");
            auto other = newChallan("OUTWARD");
            EXPECT_TRUE(test::ChallanSteps::enter(other, lime, "9").done);
            test::ChallanSteps::save(other);
            setConfig("item_allow_negative_stock", c.negativeAllowed ? "true" : "false");
        };
        if (c.shortBeforeEntry) takeLime();
        auto state = reopen(docId);
        bool asked = false;
        const ConfirmQuestion ask = [&asked](const std::string&, const std::string&) { return asked = true; };
        EditorOutcome outcome = c.edit(state, ask);
        if (!c.shortBeforeEntry) takeLime();
        const int calls = misc.callCount();
        if (outcome.done) outcome = state.saveChallan(ask);
        EXPECT_EQ(outcome.error, c.refusal);
        EXPECT_EQ(outcome.done, !*c.refusal);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(misc.callCount(), calls) << "a stored challan asks for no number";
        EXPECT_EQ(stock(cement), c.cementAfter);
        EXPECT_EQ(stock(lime), c.limeAfter);
    }
}

// Saving asks the minimum-stock question of goods going out as line entry asks it, also of lines
// that went in while the challan was inward; a "no" stores nothing and spends no number.
TEST_F(ChallanEditorTest, SavingAsksTheMinimumStockQuestionOfGoodsGoingOut) {
    db().execute("UPDATE item SET min_stock = '90' WHERE item_id = ?", Json::array({pens.itemId}));
    std::vector<std::string> asked;
    const auto answering = [&asked](bool yes) {
        return [&asked, yes](const std::string& title, const std::string& message) {
            asked.push_back(title + ": " + message);
            return yes;
        };
    };
    auto inward = newChallan("INWARD");
    ASSERT_TRUE(test::ChallanSteps::enter(inward, pens, "20").done);
    EXPECT_TRUE(inward.saveChallan(answering(false)).done);
    EXPECT_TRUE(asked.empty()) << "goods coming in are not asked about";
    EXPECT_EQ(stock(pens), "120");

    auto state = newChallan("INWARD");
    ASSERT_TRUE(test::ChallanSteps::enter(state, pens, "40").done);
    state.supplyType = "OUTWARD";
    const std::int64_t challans = count("challan");
    const int calls = misc.callCount();
    const EditorOutcome declined = state.saveChallan(answering(false));
    EXPECT_FALSE(declined.done);
    EXPECT_EQ(declined.error, "");
    EXPECT_FALSE(state.core().saving);
    EXPECT_EQ(asked, std::vector<std::string>{"Warning! Stock reaches minimum threshold: Only 120 available; this "
                                              "will reduce below min threshold of 90 after movement"});
    EXPECT_EQ(count("challan"), challans);
    EXPECT_EQ(misc.callCount(), calls);
    EXPECT_TRUE(state.saveChallan(answering(true)).done);
    EXPECT_EQ(stock(pens), "80");
}

// Numbers restart every year, so last year's challan may carry the number of this year's: the goods
// either moved never count as the other's own when one of them is edited.
TEST_F(ChallanEditorTest, AnotherYearsChallanOfTheSameNumberLendsItNoGoods) {
    const std::int64_t day = 24 * 3600 * 1000LL;
    const std::int64_t march20 = kFy1End + 1 - 12 * day;
    const std::int64_t april5 = kFy1End + 5 * day;
    files.seedYear("fy2", "c1", kFy1End + 1, kFy1End + 365 * day);
    const Item cement = storeItem("Cement", 30000, "10");
    const auto store = [&](std::int64_t date, const char* qty) {
        clock.set(date);
        auto state = test::ChallanSteps::newChallan(company, customer, date, "OUTWARD");
        EXPECT_TRUE(test::ChallanSteps::enter(state, cement, qty).done);
        return test::ChallanSteps::save(state);
    };
    const std::string lastYears = store(march20, "8");
    const std::string thisYears = store(april5, "1");
    const auto numberOf = [this](const std::string& docId) {
        return db().queryOne("SELECT doc_number FROM challan WHERE doc_id = ?", Json::array({docId}))
            ->at("doc_number")
            .get<std::string>();
    };
    // The server starts the year's numbers again; the fake counts on, so this year's challan takes
    // last year's number here.
    const std::string shared = numberOf(lastYears);
    db().execute("UPDATE stock_transaction SET ref_no = ? WHERE ref_no = ?", Json::array({shared, numberOf(thisYears)}));
    db().execute("UPDATE challan SET doc_number = ? WHERE doc_id = ?", Json::array({shared, thisYears}));
    ASSERT_EQ(stock(cement), "1");

    const char* shortage = ItemEntryFlow::kInsufficientStock;
    struct Case {
        const char* name;
        const std::string* docId;
        const char* qty;
        const char* refusal;
        const char* stockAfter;
    };
    const std::vector<Case> cases = {
        {"this year's raised beyond the shelf and its own goods", &thisYears, "3", shortage, "1"},
        {"this year's raised to them", &thisYears, "2", "", "0"},
        {"last year's raised beyond the shelf and its own goods", &lastYears, "9", shortage, "0"},
        {"last year's saved again unchanged", &lastYears, "8", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = reopen(*c.docId);
        state.core().editItem(0);
        state.core().row.qty = c.qty;
        const EditorOutcome entered = state.addOrUpdateItem(test::ChallanSteps::yes);
        EXPECT_EQ(entered.error, c.refusal);
        if (entered.done) {
            EXPECT_TRUE(state.saveChallan(test::ChallanSteps::yes).done);
        }
        EXPECT_EQ(stock(cement), c.stockAfter);
    }
}

// Challans saved, saved again and deleted at random among purchases at changing prices. After
// every step each item's stock on hand and moving-average cost must be what a replay of the
// movements still in effect gives: a challan saved again or deleted leaves no trace of its
// earlier save in either.
TEST_F(ChallanEditorTest, RandomSavesResavesAndDeletesKeepStockAndCostAsReplayed) {
    setConfig("item_allow_negative_stock", "true");
    std::vector<Item> items = {pens, storeItem("Ink", 3300, "40"), storeItem("Pads", 700, "0")};
    test::StockReplay replay;
    for (const Item& item : items) replay.start(db(), "c1", item.itemId);
    std::mt19937 random(20240601);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto anyLive = [&] {
        const std::vector<std::string> live = replay.documents();
        return live[std::size_t(pick(0, int(live.size()) - 1))];
    };
    int resaves = 0, deletes = 0, inwards = 0;
    for (int step = 0; step < 60; ++step) {
        const int action = pick(0, 9);
        const bool anyChallan = !replay.documents().empty();
        if (action <= 1) {  // a purchase at a new price
            const Item& item = items[std::size_t(pick(0, 2))];
            const std::int64_t qty = pick(1, 30);
            const std::int64_t rate = pick(100, 9000);
            StockLedger::insertMovement(db(), {item.itemId, "c1", Decimal::fromInt(qty), rate, qty * rate, "PURCHASE",
                                               "P-" + std::to_string(step), kDocDate, kDocDate});
            replay.buy(item.itemId, qty, rate);
        } else if (action <= 7 || !anyChallan) {  // a new challan, or one saved again
            const bool again = action >= 5 && anyChallan;
            std::optional<ChallanEditor> state;
            if (again) {
                state.emplace(reopen(anyLive()));
                state->core().lines.clear();
                state->supplyType = pick(0, 1) ? "INWARD" : "OUTWARD";
            } else {
                state.emplace(newChallan(pick(0, 1) ? "INWARD" : "OUTWARD"));
            }
            const int lineCount = pick(1, 2);
            for (int l = 0; l < lineCount; ++l) {
                ASSERT_TRUE(test::ChallanSteps::enter(*state, items[std::size_t(pick(0, 2))], std::to_string(pick(1, 9))).done);
            }
            const bool inward = !state->isOutward();
            resaves += again ? 1 : 0;
            inwards += inward ? 1 : 0;
            const std::vector<LineItem> lines = state->core().lines;
            const std::string id = test::ChallanSteps::save(*state);
            if (again) replay.takeBack(id);
            // The new movements are valued at the average left after the old ones were taken back.
            for (const LineItem& line : lines) {
                replay.move(id, line.itemId, inward ? line.quantity.toInt64() : -line.quantity.toInt64());
            }
        } else {  // a delete
            const std::string id = anyLive();
            ASSERT_EQ(ChallanRepo::deleteChallan(id, "c1"), 1);
            replay.takeBack(id);
            ++deletes;
        }
        replay.expectStored(db(), "c1", "step " + std::to_string(step));
        if (HasFailure()) return;
    }
    // The seed walks through every kind of step.
    EXPECT_GT(resaves, 0);
    EXPECT_GT(deletes, 0);
    EXPECT_GT(inwards, 0);
}

}  // namespace
}  // namespace qv
