/*
 * Checks the search over items and parties: which fields the typed text is matched against, which
 * rows are left out and how long a list may get. The helpers insert rows straight into the tables,
 * each test searches through MasterSearch, and the names found are compared without regard to
 * their order.
 */
#include "db/masters/MasterSearch.h"

#include "db/masters/ItemRepo.h"
#include "db/masters/PartyRepo.h"
#include "ItemTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

using ::testing::UnorderedElementsAre;

class MasterSearchTest : public test::ItemFixture {
protected:
    // Books no opening stock, unlike storeItem. The code is set after Item::create has run, so the
    // row holds it exactly as given.
    Item item(const std::string& name, const std::string& code) {
        Item fields = makeItem(name);
        fields.itemCode = code;
        files.db().insert("item", fields.toJson());
        return fields;
    }

    // Returns the party as Party::create made it, the same values that were stored, so that a test
    // can hand it to deleteParty.
    Party party(const std::string& name, const std::string& mobile, const std::string& type = "Customer") {
        Party fields;
        fields.companyId = "c1";
        fields.partyName = name;
        fields.partyType = type;
        fields.mobile = mobile;
        Party stored = Party::create(fields);
        files.db().insert("party", stored.toJson());
        return stored;
    }

    // Name is any callable that gives a row's name; the two wrappers below supply it for items and
    // parties.
    template <typename Row, typename Name>
    static std::vector<std::string> names(const std::vector<Row>& rows, Name name) {
        std::vector<std::string> out;
        for (const Row& row : rows) out.push_back(name(row));
        return out;
    }
    static std::vector<std::string> itemNames(const std::vector<Item>& rows) {
        return names(rows, [](const Item& i) { return i.itemName; });
    }
    static std::vector<std::string> partyNames(const std::vector<Party>& rows) {
        return names(rows, [](const Party& p) { return p.partyName; });
    }
};

TEST_F(MasterSearchTest, ItemsMatchNameOrCodeInAnyCaseAndSkipDeletedOnes) {
    item("Blue Pen", "BP-01");
    item("Red Ink", "PEN-RED");
    item("Stapler", "ST-9");
    // Pencil contains "pen", as does the item of company c2 below, so either would turn up if
    // deleted rows or other companies were let through.
    const Item gone = item("Pencil", "PC-1");
    ItemRepo::deleteItem(gone.itemId, "c1");
    files.seedCompany("c2");
    Item other = makeItem("Pen of another company");
    other.companyId = "c2";
    files.db().insert("item", other.toJson());

    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // The expected names are in alphabetical order because found is sorted before the comparison.
    // Blank text, with or without spaces, lists all the company's remaining items.
    const Case cases[] = {
        {"pen", {"Blue Pen", "Red Ink"}},  // name or code, either letter case
        {"  PEN  ", {"Blue Pen", "Red Ink"}},
        {"st-9", {"Stapler"}},
        {"", {"Blue Pen", "Red Ink", "Stapler"}},
        {"   ", {"Blue Pen", "Red Ink", "Stapler"}},
        {"nothing like it", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        std::vector<std::string> found = itemNames(MasterSearch::items("c1", c.text));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(MasterSearchTest, ListsAreCappedAndTypedWildcardsAreLetters) {
    // Five rows more than the limit, so that the cap and not the data ends the list.
    for (int i = 0; i < MasterSearch::kItemLimit + 5; ++i) item("Item " + std::to_string(i), "C" + std::to_string(i));
    for (int i = 0; i < MasterSearch::kPartyLimit + 5; ++i) {
        // Adding 10000 keeps the tail at five digits, so the mobiles have ten: 9876510000, then
        // 9876510001.
        party("Party " + std::to_string(i), "98765" + std::to_string(10000 + i));
    }
    EXPECT_EQ(MasterSearch::items("c1", "").size(), std::size_t(MasterSearch::kItemLimit));
    EXPECT_EQ(MasterSearch::parties("c1", std::nullopt, "").size(), std::size_t(MasterSearch::kPartyLimit));

    // Read as LIKE wildcards, "0%" would also match Item 10, and "T_" would match every "Item"
    // through its "te". Taken as letters, they fit only this name and this code.
    item("100% Cotton", "COT_1");
    EXPECT_THAT(itemNames(MasterSearch::items("c1", "0%")), UnorderedElementsAre("100% Cotton"));
    EXPECT_THAT(itemNames(MasterSearch::items("c1", "T_")), UnorderedElementsAre("100% Cotton"));
}

TEST_F(MasterSearchTest, PartiesMatchNameOrMobileAndFollowTheAskedType) {
    party("Ravi Traders", "9811122233");
    party("Asha Stores", "9822233344");
    party("Ravi Mills", "9833344455", "Supplier");
    // Its name matches "ravi" too, so its absence below shows that deleted parties are skipped.
    const Party gone = party("Ravi Old", "9844455566");
    PartyRepo::deleteParty(gone, "c1");

    EXPECT_THAT(partyNames(MasterSearch::parties("c1", std::nullopt, "ravi")),
                UnorderedElementsAre("Ravi Traders", "Ravi Mills"));
    EXPECT_THAT(partyNames(MasterSearch::parties("c1", std::string("Customer"), "RAVI")),
                UnorderedElementsAre("Ravi Traders"));
    EXPECT_THAT(partyNames(MasterSearch::parties("c1", std::string("Supplier"), "")),
                UnorderedElementsAre("Ravi Mills"));
    // The middle of a mobile number finds the party.
    EXPECT_THAT(partyNames(MasterSearch::parties("c1", std::nullopt, "2233")),
                UnorderedElementsAre("Ravi Traders", "Asha Stores"));
    EXPECT_TRUE(MasterSearch::parties("c1", std::nullopt, "zzz").empty());
}

}  // namespace
}  // namespace qv
