/*
 * Checks how ItemRepo lists, searches, looks up and changes items, using items stored through the
 * shared fixture. The listing tests read the same data in several ways, by offset and by key, and
 * compare names in order, so a wrong sort fails as well as a wrong set. Deleted items matter
 * throughout: they drop out of the lists but can still be found by id, name or code. The last test
 * follows one item through edit, delete and restore, where each step builds on the version left by
 * the one before.
 */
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

// Keeps the order of the rows, so comparing two results also compares their sorting.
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

    // A search of blanks counts as no search. Twelve items were stored and "Gone" was deleted,
    // which leaves 11: a page of 8 and then one of 3.
    auto first = ItemRepo::fetchItems("c1", 0, "   ");
    EXPECT_EQ(first.total, 11);
    ASSERT_EQ(first.rows.size(), 8u);
    EXPECT_EQ(first.rows.front().itemName, "A_B Salt");
    EXPECT_EQ(ItemRepo::fetchItems("c1", 8, "").rows.size(), 3u);
    // An offset past the end gives no rows but still the full total.
    auto beyond = ItemRepo::fetchItems("c1", 40, "");
    EXPECT_TRUE(beyond.rows.empty());
    EXPECT_EQ(beyond.total, 11);

    struct Case {
        const char* search;
        std::vector<std::string> names;
    };
    // As LIKE wildcards, "50%" would also find "Jar 500 ml", "A_B" would find "AxB Salt" and "%"
    // would find the whole list. "code-jar" is in none of the names, so it shows that codes are
    // searched too, regardless of case.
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
    // 7 and 19 share no factor, so the names 100 to 118 each occur once but in mixed order: 100,
    // 107, 114, 102 and so on. Insertion order therefore cannot pass for sorting by name.
    for (int i = 0; i < 19; ++i) storeItem("Item " + std::to_string(100 + (i * 7) % 19));
    for (const char* name : {"Oil 1 L", "Oil 5 L"}) storeItem(name);
    // Leaves 20 live items, so the last page is only partly filled and the gap lies inside the
    // first page.
    ItemRepo::deleteItem(ItemRepo::getItemByItemNameCode("Item 105", "", "c1")->itemId, "c1");
    using Side = ItemRepo::KeySide;
    // Covers the whole list, a search that leaves out the two oils, and one without a match, where
    // both page lists stay empty.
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
            // The total counts the whole search result, wherever the key stands, and holds even
            // for the empty page that ends the loop.
            EXPECT_EQ(page.total, ItemRepo::fetchItems("c1", 0, search).total);
            if (page.rows.empty()) break;
            forwards.push_back(namesOf(page.rows));
            pages.push_back(page);
            // The last row read becomes the next key. Side::after leaves that row out, so pages
            // neither repeat it nor skip the one behind it.
            key = ItemRepo::NameKey{page.rows.back().itemName, page.rows.back().itemId};
        }
        EXPECT_EQ(forwards, byOffset);
        // Back from each page's first row gives the page before it; from it gives the page again.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const ItemRepo::NameKey first{pages[i].rows.front().itemName, pages[i].rows.front().itemId};
            EXPECT_EQ(namesOf(ItemRepo::fetchItemsByKey("c1", search, first, Side::from).rows), byOffset[i]);
            const auto before = ItemRepo::fetchItemsByKey("c1", search, first, Side::before);
            // Nothing comes before the first page. Later pages must be the ones nearest to the key
            // and still in ascending order, although they are read backwards.
            EXPECT_EQ(namesOf(before.rows), i == 0 ? std::vector<std::string>{} : byOffset[i - 1]);
            // A page read without its count holds the same rows and says it was not counted.
            const auto uncounted = ItemRepo::fetchItemsByKey("c1", search, first, Side::from, false);
            EXPECT_EQ(namesOf(uncounted.rows), byOffset[i]);
            EXPECT_FALSE(uncounted.counted);
            EXPECT_TRUE(pages[i].counted);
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
    // The deleted item is returned as well, and the unknown id is passed over without an error.
    EXPECT_EQ(ItemRepo::getItemByIds({tea.itemId, salt.itemId, "nope"}, "c1").size(), 2u);
    EXPECT_FALSE(ItemRepo::getItemById(tea.itemId, "other").has_value());
    ASSERT_TRUE(ItemRepo::getItemById(salt.itemId, "c1").has_value());
    EXPECT_EQ(ItemRepo::getItemById(salt.itemId, "c1")->isDeleted, 1);

    struct Case {
        const char* name;
        const char* code;
        const char* found;  // "" for none
    };
    // Either the name or the code is enough, regardless of case: an unknown name still finds the
    // item by its code. Blank values match nothing, so an empty code does not pick an arbitrary
    // item.
    for (const Case& c : {Case{"GREEN tea", "", "Green Tea"}, Case{"salt", "", "Salt"},
                          Case{"", "code-salt", "Salt"}, Case{"Unknown", "CODE-Green Tea", "Green Tea"},
                          Case{"", "", ""}, Case{"Unknown", "", ""}}) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.code);
        auto found = ItemRepo::getItemByItemNameCode(c.name, c.code, "c1");
        EXPECT_EQ(found ? found->itemName : "", c.found);
    }
}

TEST_F(ItemRepoTest, EditDeleteAndRestoreRaiseTheVersion) {
    Item item = storeItem("Rice");
    // Switched after the item was stored, so finding "dev-2" at the end shows that later changes
    // record the device making them.
    DeviceContext::setDeviceId("dev-2");
    auto stored = *ItemRepo::getItemById(item.itemId, "c1");
    stored.salePrice = 2500;
    stored.openingStock = Decimal::fromInt(50);
    EXPECT_EQ(ItemRepo::update(stored, "c1"), 1);
    EXPECT_EQ(ItemRepo::deleteItem(item.itemId, "c1"), 1);
    EXPECT_TRUE(ItemRepo::fetchItems("c1", 0, "").rows.empty());
    ItemRepo::activateItem(item.itemId, "c1");

    auto after = *ItemRepo::getItemById(item.itemId, "c1");
    // Storing gives version 1; the edit, the delete and the restore add one each, which makes 4.
    EXPECT_EQ(after.syncVersion, 4);
    EXPECT_EQ(after.isDeleted, 0);
    EXPECT_EQ(after.salePrice, 2500);
    EXPECT_EQ(after.deviceId, "dev-2");
    EXPECT_TRUE(movements(item.itemId).empty());  // an edit books no stock

    // The copy still carries the id of Rice, so this update tries to rename Rice to a name that
    // another item holds by then.
    stored.itemName = "Taken";
    storeItem("Taken");
    EXPECT_THROW(ItemRepo::update(stored, "c1"), AppError);
}

}  // namespace
}  // namespace qv
