/*
 * Tests the category picker at two levels: the search and message rules as plain functions on
 * string lists, then the dialog itself on a signed-up company's database. The dialog works on the
 * caller's own list of names, so the test reads that list to see what a creation did. Creating a
 * name goes through a worker, so each click on the create button is followed by a wait for the
 * workers and then for the screen to catch up.
 */
#include "app/common/CategoryDialog.h"
#include "app/common/CategoryList.h"
#include "app/common/SnackBar.h"
#include "db/masters/CategoryRepo.h"

#include "AppTestBase.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

TEST(CategoryListTest, SearchKeepsOrderAndIgnoresBlankSearches) {
    const QStringList names{"Rent", "Current", "Salary"};
    EXPECT_EQ(qv::CategoryList::applySearch(names, "   "), names);
    // Case is ignored and the text may stand anywhere in a name: "ren" is found in "Rent" and
    // inside "Current".
    EXPECT_EQ(qv::CategoryList::applySearch(names, "ren"), (QStringList{"Rent", "Current"}));
    EXPECT_EQ(qv::CategoryList::applySearch(names, " ren"), QStringList{});  // not trimmed
    EXPECT_EQ(qv::CategoryList::nameError("  ", "", true).toStdString(), "Expense name shouldn't be blank");
    EXPECT_EQ(qv::CategoryList::nameError("x", "x already exists", false).toStdString(), "x already exists");
    EXPECT_EQ(qv::CategoryList::notFoundText(false).toStdString(), "No Category Not Found");
}

class CategoryDialogTest : public qv::test::AppTestBase {};

TEST_F(CategoryDialogTest, CreatesNewNamesRefusesDuplicatesInAnyCaseAndPagesTheList) {
    signUpDirectly("hari@example.com", "9876500008", "Hari");
    const std::string companyId =
        qv::AppDatabase::shared().queryOne("SELECT company_id FROM company LIMIT 1")->at("company_id").get<std::string>();
    // Inserted only when absent, so the duplicate check below has a Rent to meet whether or not
    // the company came with one.
    if (qv::CategoryRepo::getCategoryByName("Rent", "EXPENSE", companyId).empty()) {
        qv::CategoryRepo::insertCategory("Rent", "EXPENSE", true, companyId);
    }

    QStringList names{"Rent"};
    for (int i = 1; i <= 24; ++i) names << QStringLiteral("Cost %1").arg(i);
    qv::CategoryDialog dialog(names, "EXPENSE", companyId, true, "Expense Category");
    dialog.show();
    auto* more = findButton(&dialog, "Show more");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(dialog.list()->count(), 10);
    QTest::mouseClick(more, Qt::LeftButton);
    QTest::mouseClick(more, Qt::LeftButton);
    // The 25 names start as ten; two clicks bring out the rest, and the button goes.
    EXPECT_EQ(dialog.list()->count(), 25);
    EXPECT_FALSE(more->isVisible());
    screenshot(&dialog);

    typeInto(dialog.nameField(), "rent");
    ASSERT_TRUE(clickButton(&dialog, "Create Expense"));
    ASSERT_TRUE(waitForWorkers());
    // Idle workers do not mean that the dialog has handled the answer; the button being enabled
    // again does.
    EXPECT_TRUE(waitUntil([&] { return findButton(&dialog, "Create Expense")->isEnabled(); }));
    auto labels = dialog.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->isVisible() && l->text() == "rent already exists"; }));
    EXPECT_EQ(names.size(), 25);

    typeInto(dialog.nameField(), "Travel");
    ASSERT_TRUE(clickButton(&dialog, "Create Expense"));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(waitUntil([&] { return names.contains("Travel"); }));
    EXPECT_TRUE(dialog.nameField()->text().isEmpty());
    EXPECT_EQ(qv::SnackBar::current(&dialog), QStringLiteral("Expense Created Successfully"));
    // The lookup ignores case too and answers with the spelling that was stored.
    EXPECT_EQ(qv::CategoryRepo::getCategoryByName("travel", "EXPENSE", companyId), "Travel");
}

}  // namespace
