/*
 * Checks that categories are listed and looked up by type, and that inserting an expense category
 * also creates its ledger account, both succeeding or failing together.
 */
#include "db/masters/CategoryRepo.h"

#include "base/AppError.h"
#include "ItemTestFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class CategoryRepoTest : public test::ItemFixture {};

TEST_F(CategoryRepoTest, CategoriesAreFoundIgnoringCaseAndExpenseOnesGetAnAccount) {
    CategoryRepo::insertCategory("Grocery", "ITEM", false, "c1");
    CategoryRepo::insertCategory("Bakery", "ITEM", false, "c1");
    EXPECT_GT(CategoryRepo::insertCategory("Travel  Expenses", "EXPENSE", true, "c1"), 0);

    EXPECT_EQ(CategoryRepo::getCategories("ITEM", "c1"), (std::vector<std::string>{"Bakery", "Grocery"}));
    EXPECT_EQ(CategoryRepo::getCategoryByName("GROCERY", "ITEM", "c1"), "Grocery");
    // The type is part of the lookup, and no match gives an empty string, not an error.
    EXPECT_EQ(CategoryRepo::getCategoryByName("Grocery", "EXPENSE", "c1"), "");
    // The code is the name in capitals with its two spaces turned into a single underscore, while
    // account_name keeps both spaces.
    auto account = files.db().queryOne("SELECT account_name, account_type, is_system FROM account "
                                       "WHERE account_code = 'TRAVEL_EXPENSES'");
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->dump(), R"({"account_name":"Travel  Expenses","account_type":"Expense","is_system":1})");

    // The duplicate category fails and takes its new expense account with it.
    const auto accounts = count("account");
    EXPECT_THROW(CategoryRepo::insertCategory("Travel  Expenses", "EXPENSE", true, "c1"), AppError);
    EXPECT_EQ(count("account"), accounts);
}

}  // namespace
}  // namespace qv
