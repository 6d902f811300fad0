#include "db/masters/ItemRepo.h"

#include "base/AppError.h"
#include "db/Txn.h"
#include "ItemTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

using test::ItemFixture;

class ItemRepoTest : public ItemFixture {};

std::vector<std::string> namesOf(const std::vector<Item>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.itemName);
    return names;
}

TEST_F(ItemRepoTest, PagesLiveItemsByNameAndSearchesTextLiterally) {
    for (const char* name : {"Jar 500 ml", "Jar 50% off", "O'Brien Tea", "A_B Salt", "AxB Salt", "Gone"}) {
        storeItem(name);
    }
    for (int i = 0; i < 6; ++i) storeItem("Bulk " + std::to_string(i));
    ItemRepo::deleteItem(ItemRepo::getItemByItemNameCode("Gone", "", "c1")->itemId, "c1");

    auto first = ItemRepo::fetchItems("c1", 0, "   ");
    EXPECT_EQ(first.total, 11);
    ASSERT_EQ(first.rows.size(), 8u);
    EXPECT_EQ(first.rows.front().itemName, "A_B Salt");
    EXPECT_EQ(ItemRepo::fetchItems("c1", 8, "").rows.size(), 3u);
    auto beyond = ItemRepo::fetchItems("c1", 40, "");
    EXPECT_TRUE(beyond.rows.empty());
    EXPECT_EQ(beyond.total, 11);

    struct Case {
        const char* search;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"50%", {"Jar 50% off"}}, Case{"O'Brien", {"O'Brien Tea"}}, Case{"A_B", {"A_B Salt"}},
                          Case{"code-jar", {"Jar 50% off", "Jar 500 ml"}}, Case{"%", {"Jar 50% off"}}}) {
        SCOPED_TRACE(c.search);
        auto page = ItemRepo::fetchItems("c1", 0, c.search);
        EXPECT_EQ(namesOf(page.rows), c.names);
        EXPECT_EQ(page.total, static_cast<std::int64_t>(c.names.size()));
    }
    auto byName = namesOf(ItemRepo::getItemByName("50%", "c1"));
    EXPECT_EQ(byName, std::vector<std::string>{"Jar 50% off"});
}

// Read by key, forwards and back, the list holds what it holds read by offset, in the same order.
TEST_F(ItemRepoTest, PagesByKeyMatchPagesByOffsetBothWays) {
    for (int i = 0; i < 19; ++i) storeItem("Item " + std::to_string(100 + (i * 7) % 19));
    for (const char* name : {"Oil 1 L", "Oil 5 L"}) storeItem(name);
    ItemRepo::deleteItem(ItemRepo::getItemByItemNameCode("Item 105", "", "c1")->itemId, "c1");
    using Side = ItemRepo::KeySide;
    for (const std::string search : {"", "item 1", "nothing"}) {
        SCOPED_TRACE(search);
        std::vector<std::vector<std::string>> byOffset;
        for (std::int64_t offset = 0;; offset += ItemRepo::kPageSize) {
            const auto page = ItemRepo::fetchItems("c1", offset, search);
            if (page.rows.empty()) break;
            byOffset.push_back(namesOf(page.rows));
        }
        std::vector<std::vector<std::string>> forwards;
        std::vector<ItemRepo::ItemPage> pages;
        std::optional<ItemRepo::NameKey> key;
        for (;;) {
            const auto page = ItemRepo::fetchItemsByKey("c1", search, key, Side::after);
            EXPECT_EQ(page.total, ItemRepo::fetchItems("c1", 0, search).total);
            if (page.rows.empty()) break;
            forwards.push_back(namesOf(page.rows));
            pages.push_back(page);
            key = ItemRepo::NameKey{page.rows.back().itemName, page.rows.back().itemId};
        }
        EXPECT_EQ(forwards, byOffset);
        // Back from each page's first row gives the page before it; from it gives the page again.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const ItemRepo::NameKey first{pages[i].rows.front().itemName, pages[i].rows.front().itemId};
            EXPECT_EQ(namesOf(ItemRepo::fetchItemsByKey("c1", search, first, Side::from).rows), byOffset[i]);
            const auto before = ItemRepo::fetchItemsByKey("c1", search, first, Side::before);
            EXPECT_EQ(namesOf(before.rows), i == 0 ? std::vector<std::string>{} : byOffset[i - 1]);
        }
    }
    // Without a key, backwards reads the tail of the list.
    EXPECT_EQ(namesOf(ItemRepo::fetchItemsByKey("c1", "", std::nullopt, Side::before).rows),
              (std::vector<std::string>{"Item 113", "Item 114", "Item 115", "Item 116", "Item 117", "Item 118",
                                        "Oil 1 L", "Oil 5 L"}));
}

TEST_F(ItemRepoTest, LooksItemsUpByIdsAndByNameOrCodeIncludingDeleted) {
    Item tea = storeItem("Green Tea");
    Item salt = storeItem("Salt");
    ItemRepo::deleteItem(salt.itemId, "c1");

    EXPECT_TRUE(ItemRepo::getItemByIds({}, "c1").empty());
    EXPECT_EQ(ItemRepo::getItemByIds({tea.itemId, salt.itemId, "nope"}, "c1").size(), 2u);
    EXPECT_FALSE(ItemRepo::getItemById(tea.itemId, "other").has_value());
    ASSERT_TRUE(ItemRepo::getItemById(salt.itemId, "c1").has_value());
    EXPECT_EQ(ItemRepo::getItemById(salt.itemId, "c1")->isDeleted, 1);

    struct Case {
        const char* name;
        const char* code;
        const char* found;  // "" for none
    };
    for (const Case& c : {Case{"GREEN tea", "", "Green Tea"}, Case{"salt", "", "Salt"},
                          Case{"", "code-salt", "Salt"}, Case{"Unknown", "CODE-Green Tea", "Green Tea"},
                          Case{"", "", ""}, Case{"Unknown", "", ""}}) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.code);
        auto found = ItemRepo::getItemByItemNameCode(c.name, c.code, "c1");
        EXPECT_EQ(found ? found->itemName : "", c.found);
    }
}

TEST_F(ItemRepoTest, NewItemBooksOpeningStockAgainstOpeningEquity) {
    Item item = makeItem("Rice", 1999, "2.5");
    ItemRepo::insertProduct(item, "fy1", "OB/0042");

    auto moves = movements(item.itemId);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], (Json{{"qty", "2.5"}, {"unit_rate_paise", 1999}, {"unit_amount_paise", 4997},
                              {"doc_type", "STOCK"}, {"ref_no", "Opening Stock"}}));
    auto legs = voucherLegs();
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0], (Json{{"voucher_no", "OB/0042"}, {"transaction_type", "OPENING_BALANCE"}, {"fy_id", "fy1"},
                             {"account_id", "acc-stock"}, {"debit_paise", 4997}, {"credit_paise", 0},
                             {"description", "Opening balance for Rice"}, {"party_account_id", nullptr}}));
    EXPECT_EQ(legs[1]["account_id"], "acc-obe");
    EXPECT_EQ(legs[1]["credit_paise"], 4997);
    EXPECT_EQ(legs[1]["description"], "Opening balance Equity Rice");
    EXPECT_EQ(files.db().queryOne("SELECT payment_mode, description FROM transactions")->dump(),
              R"({"payment_mode":"Cash","description":"Opening Balance"})");
}

// Creating an item always takes an "OB" number, with or without stock; no number, no item.
TEST_F(ItemRepoTest, NewItemFromTheFormTakesAnOpeningNumberFromTheServer) {
    ItemRepo::insertNewItem(makeItem("Salt", 0, "0"));
    EXPECT_EQ(misc.lastNumber("c1", "OB"), 1);
    EXPECT_EQ(count("transactions"), 0);
    ItemRepo::insertNewItem(makeItem("Rice", 1000, "3"));
    EXPECT_EQ(files.db().queryOne("SELECT voucher_no, fy_id FROM transactions")->dump(),
              R"({"voucher_no":"OB/0002","fy_id":"fy1"})");

    misc.failWith("Failed to generate document number");
    EXPECT_THROW(ItemRepo::insertNewItem(makeItem("Oil", 1000, "3")), AppError);
    misc.succeed();
    files.db().execute("UPDATE financial_year SET status = 'CLOSED'");
    EXPECT_THROW(ItemRepo::insertNewItem(makeItem("Ghee", 1000, "3")), AppError);
    EXPECT_EQ(count("item"), 2);
}

TEST_F(ItemRepoTest, OpeningStockWithoutValueWritesNoVoucher) {
    Item none = storeItem("No Stock", 500, "0");
    Item unpriced = storeItem("Unpriced", 0, "10");
    EXPECT_TRUE(movements(none.itemId).empty());
    auto moves = movements(unpriced.itemId);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["unit_rate_paise"], 0);
    EXPECT_EQ(moves[0]["unit_amount_paise"], 0);
    EXPECT_EQ(count("transactions"), 0);
}

TEST_F(ItemRepoTest, FailedNewItemLeavesNothingBehind) {
    storeItem("Rice");
    EXPECT_THROW(ItemRepo::insertProduct(makeItem("Rice", 100, "5"), "fy1", "OB/0002"), AppError);

    // Without an equity account the voucher cannot balance: the item and movement go too.
    files.db().execute("UPDATE account SET is_system = 0 WHERE account_code = 'OPENING_BAL_EQ'");
    AccountCacheService::instance().load("c1");
    try {
        ItemRepo::insertProduct(makeItem("Wheat", 100, "5"), "fy1", "OB/0003");
        ADD_FAILURE() << "expected a failure";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Account OPENING_BAL_EQ not found");
    }
    EXPECT_EQ(count("item"), 1);
    EXPECT_EQ(count("stock_transaction"), 0);
    EXPECT_EQ(count("transactions"), 0);
}

TEST_F(ItemRepoTest, EditDeleteAndRestoreRaiseTheVersion) {
    Item item = storeItem("Rice");
    DeviceContext::setDeviceId("dev-2");
    auto stored = *ItemRepo::getItemById(item.itemId, "c1");
    stored.salePrice = 2500;
    stored.openingStock = Decimal::fromInt(50);
    EXPECT_EQ(ItemRepo::update(stored, "c1"), 1);
    EXPECT_EQ(ItemRepo::deleteItem(item.itemId, "c1"), 1);
    EXPECT_TRUE(ItemRepo::fetchItems("c1", 0, "").rows.empty());
    ItemRepo::activateItem(item.itemId, "c1");

    auto after = *ItemRepo::getItemById(item.itemId, "c1");
    EXPECT_EQ(after.syncVersion, 4);
    EXPECT_EQ(after.isDeleted, 0);
    EXPECT_EQ(after.salePrice, 2500);
    EXPECT_EQ(after.deviceId, "dev-2");
    EXPECT_TRUE(movements(item.itemId).empty());  // an edit books no stock

    stored.itemName = "Taken";
    storeItem("Taken");
    EXPECT_THROW(ItemRepo::update(stored, "c1"), AppError);
}

TEST_F(ItemRepoTest, CategoriesAreFoundIgnoringCaseAndExpenseOnesGetAnAccount) {
    ItemRepo::insertCategory("Grocery", "ITEM", false, "c1");
    ItemRepo::insertCategory("Bakery", "ITEM", false, "c1");
    EXPECT_GT(ItemRepo::insertCategory("Travel  Expenses", "EXPENSE", true, "c1"), 0);

    EXPECT_EQ(ItemRepo::getCategories("ITEM", "c1"), (std::vector<std::string>{"Bakery", "Grocery"}));
    EXPECT_EQ(ItemRepo::getCategoryByName("GROCERY", "ITEM", "c1"), "Grocery");
    EXPECT_EQ(ItemRepo::getCategoryByName("Grocery", "EXPENSE", "c1"), "");
    auto account = files.db().queryOne("SELECT account_name, account_type, is_system FROM account "
                                       "WHERE account_code = 'TRAVEL_EXPENSES'");
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->dump(), R"({"account_name":"Travel  Expenses","account_type":"Expense","is_system":1})");

    // The duplicate category fails and takes its new expense account with it.
    const auto accounts = count("account");
    EXPECT_THROW(ItemRepo::insertCategory("Travel  Expenses", "EXPENSE", true, "c1"), AppError);
    EXPECT_EQ(count("account"), accounts);
}

TEST_F(ItemRepoTest, DocumentLinesAreReplacedInOrderWithinTheCallersTransaction) {
    Item rice = storeItem("Rice");
    auto line = [&](const char* qty) {
        LineItem fields;
        fields.companyId = "c1";
        fields.itemId = rice.itemId;
        fields.itemName = "Rice";
        fields.itemCode = rice.itemCode;
        fields.quantity = Decimal::parseOrThrow(qty);
        fields.unit = "Piece";
        fields.discountType = "PERCENT";
        return LineItem::create(fields);
    };
    auto& db = files.db();
    db.inTransaction([&](Txn& txn) {
        EXPECT_THROW(
            {
                try {
                    ItemRepo::insertLineItems(txn, "doc1", "SALE", {});
                } catch (const AppError& e) {
                    EXPECT_STREQ(e.what(), "Line items cannot be empty");
                    throw;
                }
            },
            AppError);
        ItemRepo::insertLineItems(txn, "doc1", "SALE", {line("3"), line("1"), line("2")});
        auto lines = ItemRepo::getLineItemsByTxn(txn, "doc1", "SALE", "c1");
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].quantity.toString(), "3");
        EXPECT_EQ(lines[2].quantity.toString(), "2");
    });

    // A line loaded from a document another machine made is saved again as a new row of this one.
    LineItem loaded = line("7");
    loaded.deviceId = "dev-other";
    loaded.syncVersion = 3;
    db.inTransaction([&](Txn& txn) {
        ItemRepo::deleteLineItems(txn, "doc1", "SALE", "c1");
        ItemRepo::deleteLineItems(txn, "doc1", "SALE", "c1");
        ItemRepo::insertLineItems(txn, "doc1", "SALE", {loaded});
    });
    auto lines = ItemRepo::getLineItems("doc1", "SALE", "c1");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].quantity.toString(), "7");
    EXPECT_EQ(lines[0].deviceId, "dev-1");
    EXPECT_EQ(lines[0].syncVersion, 1);
    EXPECT_EQ(db.queryOne("SELECT MAX(sync_version) AS v FROM line_item WHERE is_deleted = 1")->at("v"), 2);

    LineItem orphan = line("1");
    orphan.itemId = "no-such-item";
    db.inTransaction([&](Txn& txn) {
        try {
            ItemRepo::insertLineItems(txn, "doc2", "SALE", {orphan});
            ADD_FAILURE() << "expected a failure";
        } catch (const AppError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Failed to insert line item: ", 0), 0u) << e.what();
        }
    });
}

}  // namespace
}  // namespace qv
