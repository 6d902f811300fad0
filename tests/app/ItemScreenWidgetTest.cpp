// The item master driven through its widgets as a shopkeeper would, against the stand-in server:
// creating, editing, deleting, restoring and adjusting items, and paging and searching the list.
#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"

#include "app/common/BusyButton.h"
#include "app/common/CategoryDialog.h"
#include "app/common/LabeledTextField.h"
#include "app/common/SearchableChoice.h"
#include "app/common/SnackBar.h"
#include "app/items/ItemFormDialog.h"
#include "app/items/ItemScreen.h"
#include "app/items/StockAdjustmentDialog.h"
#include "app/shell/MenuBarLayout.h"
#include "db/masters/ItemRepo.h"
#include "db/stock/StockBooking.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QListWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace qv::test {
namespace {

using ItemFormField = ItemForm::Field;

// Drives the item screen with real clicks and typing, then checks both what the widgets show and
// what the database holds. Every test starts with a newly signed up company from SetUp(), opens
// the screen through openScreen() and finds buttons by object name. Saving and loading run on
// workers, so tests wait for them, and for a dialog to disappear, before reading the table. A
// modal dialog has to be given its answer before the action that opens it, which whenDialogShows()
// does with a polling timer shared by the confirmation and date helpers.
class ItemScreenWidgetTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, before the company is signed up on top of it.
        ScreenWindowTest::SetUp();
        shop_ = ScreenTestSupport::signUp("items", "9100000011");
        // The GSTIN is set on the company held here, which openScreen() hands to the screen. It
        // makes the HSN field and column appear that the tests fill and read.
        shop_.company.gstin = "27AAPFU0939F1ZV";
    }

    ItemScreen* openScreen() {
        auto* screen = new ItemScreen(shop_.company);
        window({1366, 768})->changeScreen(screen);  // a common laptop screen
        // Two waits: first for the screen to finish its initial load, then for any worker still
        // running, so that a test starts from a settled table. EXPECT is used because ASSERT
        // cannot return from a function that yields a value.
        EXPECT_TRUE(waitUntil([&] { return !screen->isInitialLoading(); }));
        EXPECT_TRUE(waitForWorkers());
        return screen;
    }

    // Item names in the order shown, taken from the first column. Read it only after the workers
    // are done, or it may give the rows of the page before.
    static QStringList names(ItemScreen* screen) {
        QStringList out;
        for (int r = 0; r < screen->table()->rowCount(); ++r) out << screen->table()->item(r, 0)->text();
        return out;
    }

    // Finds the column by its heading because the set of columns changes with the GSTIN, batch and
    // expiry settings. A heading that is not there gives an empty string.
    static QString cellText(ItemScreen* screen, int row, const QString& header) {
        QTableWidget* table = screen->table();
        for (int c = 0; c < table->columnCount(); ++c) {
            if (table->horizontalHeaderItem(c)->text() != header) continue;
            // The label is tried before the general widget: findChild() looks only at children, so
            // a cell that is itself a label would not be found by the next line.
            if (auto* label = qobject_cast<QLabel*>(table->cellWidget(row, c))) return label->text();
            if (QWidget* box = table->cellWidget(row, c)) return box->findChild<QLabel*>()->text();
            return table->item(row, c)->text();
        }
        return {};
    }

    template <typename Button = QToolButton>
    static void clickRow(ItemScreen* screen, int row, const char* objectName) {
        // The buttons of each row share their object names, so the search is limited to the last
        // cell of the wanted row. Searching the whole table would find the first row's button.
        QWidget* actions = screen->table()->cellWidget(row, screen->table()->columnCount() - 1);
        ASSERT_NE(actions, nullptr);
        QTest::mouseClick(actions->findChild<Button*>(QString::fromLatin1(objectName)), Qt::LeftButton);
    }

    // Waits until a form both exists under the screen and is visible; the result is null if none
    // turned up. It takes the first form it finds, so tests wait for the previous one to be gone
    // before opening the next.
    static ItemFormDialog* openedForm(ItemScreen* screen) {
        ItemFormDialog* dialog = nullptr;
        waitUntil([&] { return (dialog = screen->findChild<ItemFormDialog*>()) != nullptr && dialog->isVisible(); });
        return dialog;
    }

    static void fill(ItemFormDialog* dialog, ItemFormField field, const QString& text) {
        // Typing goes to the inner editor, so the form sees the same edits as from a keyboard. It
        // works only for fields whose editor is a line edit.
        typeInto(qobject_cast<QLineEdit*>(dialog->field(field)->editor()), text);
    }

    static void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Runs `handle` on the next dialog named `objectName` once it shows; the item form, itself
    // modal, is left alone.
    static void whenDialogShows(const QString& objectName, std::function<void(QDialog*)> handle) {
        // A modal dialog can hold its caller in an event loop of its own. The timer keeps firing
        // inside that loop, so this must be called before the click that opens the dialog.
        auto* poll = new QTimer;
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(poll, &QTimer::timeout, [poll, started, objectName, handle = std::move(handle)] {
            // Only the topmost modal widget is considered. While the item form is on top its name
            // does not match, and the timer simply tries again.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A dialog that never comes must not be answered in a later test.
            if (started->elapsed() > 5000) dialog = nullptr;
            else if (dialog == nullptr || dialog->objectName() != objectName) return;
            // Stopped before the handler runs, because a handler may process events itself, as the
            // category one does while it waits. A running timer would then answer the same dialog
            // a second time.
            poll->stop();
            // Deleted later and not at once, since this code is running inside a slot owned by the
            // timer.
            poll->deleteLater();
            if (dialog != nullptr) handle(dialog);
        });
        poll->start(10);
    }

    // Answers the next confirmation with `text`.
    void answerConfirm(const QString& text) {
        whenDialogShows(QStringLiteral("ConfirmDialog"), [this, text](QDialog* dialog) {
            // The text of all labels is kept, so a test can check the question after the dialog
            // has closed.
            lastDialogText_.clear();
            for (QLabel* label : dialog->findChildren<QLabel*>()) lastDialogText_ += label->text() + "\n";
            // If there is no such button the dialog is rejected, so a changed caption leads to a
            // failed expectation instead of a test that hangs.
            if (!clickButton(dialog, text)) dialog->reject();
        });
    }

    // Picks `day` in the next date picker.
    static void pickDate(const QDate& day) {
        whenDialogShows(QStringLiteral("DatePicker"), [day](QDialog* dialog) {
            // The day has to be selected before accept(), which closes the picker.
            dialog->findChild<QCalendarWidget*>()->setSelectedDate(day);
            dialog->accept();
        });
    }

    // The statement needs exactly one placeholder, filled with the company id, and must name its
    // result n. COUNT(*) gives a row even when nothing matches, so the result can be dereferenced.
    std::int64_t count(const std::string& sql) {
        return AppDatabase::shared().queryOne(sql, Json::array({shop_.company.companyId}))->at("n").get<std::int64_t>();
    }

    // Stores items straight into the database, without the form or a document number from the
    // server. Call it before openScreen() so that the first load includes them.
    void storeItems(int n) {
        for (int i = 1; i <= n; ++i) {
            Item fields;
            fields.companyId = shop_.company.companyId;
            // Padded to two digits so that sorting by name equals sorting by number: "Item 02"
            // comes before "Item 10". That holds up to 99 items.
            fields.itemName = QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')).toStdString();
            fields.itemType = "Product";
            fields.itemCode = "C" + std::to_string(i);
            fields.baseUnit = "Piece";
            fields.packUnit = "Piece";
            fields.packSize = 1;
            fields.salePrice = 1000;
            fields.gstCategory = "NON_GST";
            // Each item gets its own voucher number, from OB/91 for the first to OB/917 for the
            // seventeenth. No opening stock is set, so the list shows these items as out of stock.
            StockBooking::insertProduct(Item::create(fields), shop_.fyId, "OB/9" + std::to_string(i));
        }
    }

    SignedUpCompany shop_;
};

// Follows one item through its whole life, each step building on the one before: the stock, price
// and version checked later come from the earlier saves, so steps cannot be reordered or removed
// alone.
TEST_F(ItemScreenWidgetTest, ItemLivesThroughCreateEditAdjustDeleteAndRestore) {
    ItemScreen* screen = openScreen();
    EXPECT_EQ(screen->footer()->text(), QStringLiteral("Showing page  1 of 1"));
    EXPECT_EQ(screen->table()->rowCount(), 0);
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("exportButton")));
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("uploadButton")));

    // A create with nothing entered says what is missing, next to each field, and stores nothing.
    press(screen->findChild<QPushButton*>(QStringLiteral("addItemButton")));
    ItemFormDialog* form = openedForm(screen);
    ASSERT_NE(form, nullptr);
    // The price is cleared by hand, so the check does not depend on what a new form starts with.
    fill(form, ItemFormField::salePrice, "");
    press(form->actionButton());
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(form->field(ItemFormField::name)->errorText(), QStringLiteral("Item Name is Mandatory"));
    EXPECT_EQ(form->field(ItemFormField::code)->errorText(), QStringLiteral("Item Code is Mandatory"));
    EXPECT_EQ(form->field(ItemFormField::hsn)->errorText(), QStringLiteral("HSN is Mandatory"));
    EXPECT_EQ(form->field(ItemFormField::salePrice)->errorText(), QStringLiteral("Sale Price is Mandatory"));
    EXPECT_EQ(form->tabs()->currentIndex(), 0) << "the pricing tab shows its refused fields";

    // Soap, sold loose and in boxes of 12, with 25 pieces in stock at 30.00 each.
    fill(form, ItemFormField::name, "Soap");
    fill(form, ItemFormField::code, "SOAP-1");
    fill(form, ItemFormField::hsn, "3401");
    // The base unit is still Piece, so a volume unit is refused with a message and Box can be
    // chosen right after.
    form->packUnitChoice()->choose(QStringLiteral("Liter"));
    EXPECT_EQ(SnackBar::current(form), ItemForm::kPackCategoryMessage);
    form->packUnitChoice()->choose(QStringLiteral("Box"));
    // The size field shows only once the pack unit differs from the base unit, and it has to be
    // visible before it can be typed into.
    ASSERT_TRUE(form->field(ItemFormField::packSize)->isVisible());
    fill(form, ItemFormField::packSize, "12");
    fill(form, ItemFormField::salePrice, "40");
    fill(form, ItemFormField::purchasePrice, "30");
    form->tabs()->setCurrentIndex(1);
    fill(form, ItemFormField::openingStock, "25");
    form->tabs()->setCurrentIndex(0);
    screenshot(form, QStringLiteral("ItemFormDialog"));
    press(form->actionButton());
    ASSERT_TRUE(waitForWorkers());
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<ItemFormDialog*>() == nullptr; }));
    // Waits again after the form has closed, so a reload of the list started by the save is
    // finished before the rows are read.
    ASSERT_TRUE(waitForWorkers());
    screenshot(window_, QStringLiteral("ItemScreen"));

    // Asserted, because the following lines read row 0.
    ASSERT_EQ(names(screen), QStringList{QStringLiteral("Soap")});
    EXPECT_EQ(cellText(screen, 0, QStringLiteral("HSN/SAC")), QStringLiteral("3401"));
    const QString stock = cellText(screen, 0, QStringLiteral("Available\nStock"));
    // The stock is shown twice, in base units and split into packs: 25 pieces in boxes of 12 are 2
    // boxes and 1 loose piece.
    EXPECT_TRUE(stock.contains(QStringLiteral("25 Piece")) && stock.contains(QStringLiteral("2 Box")) &&
                stock.contains(QStringLiteral("1 Piece (Open)")))
        << stock.toStdString();
    EXPECT_EQ(cellText(screen, 0, QStringLiteral("Stock Status")), QStringLiteral("In Stock"));
    const std::string company = shop_.company.companyId;
    // Reads the opening balance voucher posted along with the item. Only the debit side is summed,
    // as adding the credit side would count the value twice.
    const Json opening = *AppDatabase::shared().queryOne(
        "SELECT t.voucher_no, SUM(l.debit_paise) AS value FROM transactions t JOIN transaction_line l"
        " ON l.transaction_id = t.transaction_id WHERE t.company_id = ? AND t.transaction_type = 'OPENING_BALANCE'",
        Json::array({company}));
    EXPECT_TRUE(opening["voucher_no"].get<std::string>().starts_with("OB")) << opening.dump();
    // 25 pieces at 3000 paise each.
    EXPECT_EQ(opening["value"], 75000);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM stock_transaction WHERE company_id = ? AND doc_type = 'STOCK'"), 1);

    // The same name again, in other letters, is refused under the name.
    press(screen->findChild<QPushButton*>(QStringLiteral("addItemButton")));
    form = openedForm(screen);
    fill(form, ItemFormField::name, "soap");
    // A code not used before, so the clash can come from the name alone.
    fill(form, ItemFormField::code, "OTHER");
    press(form->actionButton());
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(form->field(ItemFormField::name)->errorText(), QStringLiteral("Item Name already exists"));
    screenshot(form, QStringLiteral("ItemFormDialog-duplicate"));
    // The answer is armed before reject(), because rejecting a form with typed text asks first.
    answerNextDialog(QStringLiteral("Discard"));  // the typed item is thrown away only when asked
    form->reject();
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<ItemFormDialog*>() == nullptr; }));

    // Edit: a new price; the opening stock cannot be changed here.
    clickRow(screen, 0, "editItemButton");
    form = openedForm(screen);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Update Item"));
    EXPECT_TRUE(form->field(ItemFormField::packSize)->isVisible());
    // The stored size is loaded back and visible without a new choice, because Box still differs
    // from Piece.
    EXPECT_EQ(form->field(ItemFormField::packSize)->text(), QStringLiteral("12"));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(form->field(ItemFormField::openingStock)->editor())->isReadOnly());
    fill(form, ItemFormField::salePrice, "45.50");
    press(form->actionButton());
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<ItemFormDialog*>() == nullptr; }));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(cellText(screen, 0, QStringLiteral("Sale Price")),
              QString::fromStdString(ConfigService::instance().addCurrency(4550)));
    // The lookup takes a name and a code; here the name alone is enough. Creating stored version 1
    // and the single edit raised it to 2.
    const Item soap = *ItemRepo::getItemByItemNameCode("Soap", "", company);
    EXPECT_EQ(soap.syncVersion, 2);

    // Adjust: nothing chosen is refused; then 3 pieces down, booked once however often pressed.
    clickRow(screen, 0, "adjustStockButton");
    StockAdjustmentDialog* adjust = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (adjust = screen->findChild<StockAdjustmentDialog*>()) != nullptr; }));
    EXPECT_EQ(adjust->form().ratePaise, 3000) << "valued at the item's purchase price";
    // Quantity and reason are both refused in one press, so the user sees everything that is
    // missing at once.
    press(adjust->saveButton());
    EXPECT_EQ(adjust->quantityField()->errorText(), QStringLiteral("Quantity is required"));
    EXPECT_EQ(adjust->reasonError()->text(), QStringLiteral("Reason is required"));
    typeInto(qobject_cast<QLineEdit*>(adjust->quantityField()->editor()), "0");
    press(adjust->saveButton());
    EXPECT_EQ(adjust->quantityField()->errorText(), QStringLiteral("Enter valid quantity"));
    // Beyond the ceiling it is told under the field, before the voucher draws a number.
    typeInto(qobject_cast<QLineEdit*>(adjust->quantityField()->editor()), "1000000001");
    press(adjust->saveButton());
    EXPECT_EQ(adjust->quantityField()->errorText(), QStringLiteral("Quantity is too large"));
    EXPECT_TRUE(adjust->isVisible());
    typeInto(qobject_cast<QLineEdit*>(adjust->quantityField()->editor()), "3");
    // Index 1 is the decrease, as the fall in stock below confirms, and reason index 0 is a valid
    // choice.
    adjust->typeBox()->setCurrentIndex(1);
    adjust->reasonBox()->setCurrentIndex(0);
    screenshot(adjust, QStringLiteral("StockAdjustmentDialog"));
    press(adjust->saveButton());
    EXPECT_FALSE(adjust->saveButton()->isEnabled()) << "disabled while it is booked";
    // Called directly because a click on the disabled button would not get this far. save() itself
    // has to ignore the second call while the first is running.
    adjust->save();  // a second press meanwhile books nothing
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<StockAdjustmentDialog*>() == nullptr; }));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(SnackBar::current(screen), QStringLiteral("Stock Adjusted Successfully"));
    // 25 less 3. A second booking would have left 19, and the count of STOCK_ADJ rows below would
    // be 2.
    EXPECT_EQ(screen->stockOf(soap.itemId), Decimal::fromInt(22));
    EXPECT_TRUE(cellText(screen, 0, QStringLiteral("Available\nStock")).contains(QStringLiteral("22 Piece")));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM stock_transaction WHERE company_id = ? AND doc_type = 'STOCK_ADJ'"), 1);
    // The voucher has a debit and a credit side; the condition on debit_paise picks the debit
    // line, which makes the value easy to compare.
    const Json adjustment = *AppDatabase::shared().queryOne(
        "SELECT t.voucher_no, l.debit_paise FROM transactions t JOIN transaction_line l"
        " ON l.transaction_id = t.transaction_id WHERE t.company_id = ? AND t.transaction_type = 'STOCK_ADJ'"
        " AND l.debit_paise > 0",
        Json::array({company}));
    EXPECT_TRUE(adjustment["voucher_no"].get<std::string>().starts_with("SA")) << adjustment.dump();
    // 3 pieces at 3000 paise. The value is positive although the stock went down.
    EXPECT_EQ(adjustment["debit_paise"], 9000);

    // Delete after confirming; the list is empty again.
    answerConfirm(QStringLiteral("Yes"));
    clickRow(screen, 0, "deleteItemButton");
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Are you sure you want to delete Soap?")));
    EXPECT_EQ(screen->table()->rowCount(), 0);

    // Creating it again offers the deleted one back, unchanged.
    press(screen->findChild<QPushButton*>(QStringLiteral("addItemButton")));
    form = openedForm(screen);
    // The name matches the deleted item apart from case, while the code X matches nothing, so the
    // offer to restore comes from the name.
    fill(form, ItemFormField::name, "SOAP");
    fill(form, ItemFormField::code, "X");
    answerConfirm(QStringLiteral("Yes"));
    press(form->actionButton());
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<ItemFormDialog*>() == nullptr; }));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("This item is exists but is inactive.Do you want to restore it?")));
    EXPECT_EQ(names(screen), QStringList{QStringLiteral("Soap")});
    // The restored item still has the price from the edit, not anything from the new form, and its
    // old id.
    EXPECT_EQ(ItemRepo::getItemById(soap.itemId, company)->salePrice, 4550);
    // The count includes deleted rows, so 1 shows that the old row was brought back and no second
    // one was added.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM item WHERE company_id = ?"), 1);
}

// 17 items at 8 to a page give pages of 8, 8 and 1, which reaches a first, a middle and a last
// page.
TEST_F(ItemScreenWidgetTest, ListPagesByNameAndSearchesAfterTyping) {
    storeItems(17);
    ItemScreen* screen = openScreen();
    EXPECT_EQ(screen->footer()->text(), QStringLiteral("Showing page  1 of 3"));
    EXPECT_EQ(screen->table()->rowCount(), 8);
    EXPECT_FALSE(screen->prevButton()->isEnabled());

    press(screen->nextButton());
    ASSERT_TRUE(waitForWorkers());
    // Page 2 starts with the ninth name; the zero padding from storeItems() makes the order
    // predictable.
    EXPECT_EQ(names(screen).front(), QStringLiteral("Item 09"));
    press(screen->nextButton());
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(names(screen), QStringList{QStringLiteral("Item 17")});
    EXPECT_EQ(screen->footer()->text(), QStringLiteral("Showing page  3 of 3"));
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    press(screen->prevButton());
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(names(screen).front(), QStringLiteral("Item 09"));
    EXPECT_EQ(screen->footer()->text(), QStringLiteral("Showing page  2 of 3"));
    EXPECT_EQ(cellText(screen, 0, QStringLiteral("Stock Status")), QStringLiteral("Out Of Stock"));

    // Typing waits for a pause, then lists the matches from page 1.
    typeInto(screen->searchField(), QStringLiteral("Item 1"));
    EXPECT_EQ(screen->state().search(), "") << "no reload before the pause";
    // Both conditions are needed: once the search text has changed the rows are still the old ones
    // until loading ends.
    ASSERT_TRUE(waitUntil([&] { return screen->state().search() == "Item 1" && !screen->state().loading(); }, 3000));
    EXPECT_EQ(names(screen).size(), 8);
    EXPECT_EQ(names(screen).front(), QStringLiteral("Item 10"));
    EXPECT_EQ(screen->footer()->text(), QStringLiteral("Showing page  1 of 1"));
    screenshot(window_, QStringLiteral("ItemScreen-search"));

    typeInto(screen->searchField(), QStringLiteral("nothing like it"));
    ASSERT_TRUE(waitUntil([&] { return screen->table()->rowCount() == 0 && !screen->state().loading(); }, 3000));
    EXPECT_EQ(screen->footer()->text(), QStringLiteral("Showing page  1 of 1"));
    // Blanks alone count as no search, so all 17 items come back.
    typeInto(screen->searchField(), QStringLiteral("   "));
    ASSERT_TRUE(waitUntil([&] { return screen->table()->rowCount() == 8 && !screen->state().loading(); }, 3000));
    EXPECT_EQ(screen->footer()->text(), QStringLiteral("Showing page  1 of 3")) << "blanks list every item";
}

// Saving an item needs a document number from the server. When that fails the form has to stay
// open with its input, explain the failure and leave no item behind, so that the same press can
// simply be repeated.
TEST_F(ItemScreenWidgetTest, CreateWithoutANumberFromTheServerSaysWhyAndStoresNothing) {
    ItemScreen* screen = openScreen();
    press(screen->findChild<QPushButton*>(QStringLiteral("addItemButton")));
    ItemFormDialog* form = openedForm(screen);
    // Switching to a service hides the purchase price and renames the HSN field, which is why no
    // purchase price is filled in below.
    form->serviceButton()->click();
    EXPECT_FALSE(form->field(ItemFormField::purchasePrice)->isVisible());
    EXPECT_EQ(form->field(ItemFormField::hsn)->findChild<QLabel*>()->text(), QStringLiteral("SAC Code"));
    fill(form, ItemFormField::name, "Repair");
    fill(form, ItemFormField::code, "RP");
    fill(form, ItemFormField::hsn, "9987");
    fill(form, ItemFormField::salePrice, "500");
    // The server refuses, then cannot be reached at all: either is told in words, never in the
    // transport's own text.
    const struct {
        std::function<void()> breakServer;
        QString told;
    } failures[] = {
        {[this] { injectFailure("/quorvane/misc/generate-doc-number", 500); },
         QStringLiteral("Item save failed: Failed to generate document number")},
        {[this] { setServerReachable(false); },
         QStringLiteral("Item save failed: The server could not be reached; check the internet connection")},
    };
    for (const auto& failure : failures) {
        failure.breakServer();
        press(form->actionButton());
        ASSERT_TRUE(waitForWorkers());
        // Reachable again for the last press after the loop, which has to succeed.
        setServerReachable(true);
        EXPECT_TRUE(form->isVisible()) << "the form stays open with what was entered";
        EXPECT_EQ(SnackBar::current(form), failure.told);
        // The button is usable again after the failure; without that the user could not retry.
        EXPECT_TRUE(form->actionButton()->isEnabled());
        // Not even a partly saved item may remain, or the retry below would run into its own name
        // as a duplicate.
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM item WHERE company_id = ?"), 0);
    }

    // Pressed again once the server answers, it is stored.
    press(form->actionButton());
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<ItemFormDialog*>() == nullptr; }));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(names(screen), QStringList{QStringLiteral("Repair")});
    EXPECT_EQ(cellText(screen, 0, QStringLiteral("Item Type")), QStringLiteral("Service"));
}

TEST_F(ItemScreenWidgetTest, CategoriesBatchesExpiryAndOwnFieldsReachTheSavedItem) {
    const std::string company = shop_.company.companyId;
    // The settings are stored for this company before the screen is opened, so its columns and the
    // form are built with them.
    ConfigService::instance().setValue("item_enable_batch", "true", company);
    ConfigService::instance().setValue("item_enable_expiry", "true", company);
    ConfigService::instance().setValue("ui_date_format", "dd-MM-yyyy", company);
    ItemScreen* screen = openScreen();
    QStringList headers;
    for (int c = 0; c < screen->table()->columnCount(); ++c) headers << screen->table()->horizontalHeaderItem(c)->text();
    EXPECT_TRUE(headers.contains(QStringLiteral("Batch No")) && headers.contains(QStringLiteral("Expiry Date")));

    // A category made from the title bar is offered by the form at once.
    whenDialogShows(QStringLiteral("CategoryDialog"), [](QDialog* dialog) {
        auto* categories = qobject_cast<CategoryDialog*>(dialog);
        typeInto(categories->nameField(), QStringLiteral("Soaps"));
        clickButton(categories, QStringLiteral("Create Category"));
        waitUntil([&] { return !categories->list()->findItems(QStringLiteral("Soaps"), Qt::MatchExactly).isEmpty(); });
        dialog->reject();
    });
    press(screen->findChild<QPushButton*>(QStringLiteral("addCategoryButton")));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(screen->categories().join(','), QStringLiteral("General,Soaps")) << "appended to the loaded ones";

    press(screen->findChild<QPushButton*>(QStringLiteral("addItemButton")));
    ItemFormDialog* form = openedForm(screen);
    // The form opened afterwards has to offer the same list as the screen, including the category
    // just made.
    EXPECT_EQ(form->categoryChoice()->entries(), screen->categories());
    form->categoryChoice()->choose(QStringLiteral("Soaps"));
    fill(form, ItemFormField::name, "Neem Soap");
    // The button fills in a generated code, so only its length can be checked.
    press(form->findChild<QPushButton*>(QStringLiteral("assignCodeButton")));
    EXPECT_EQ(form->field(ItemFormField::code)->text().size(), ItemForm::kCodeLength);
    fill(form, ItemFormField::hsn, "3401");
    fill(form, ItemFormField::salePrice, "35");
    fill(form, ItemFormField::purchasePrice, "28");
    form->tabs()->setCurrentIndex(1);
    // Clicking the expiry field opens the picker, so the day is armed first. It is then shown in
    // the configured dd-MM-yyyy form.
    pickDate(QDate(2027, 3, 31));
    QTest::mouseClick(form->expiryField()->editor(), Qt::LeftButton);
    EXPECT_EQ(form->expiryField()->text(), QStringLiteral("31-03-2027"));
    press(form->actionButton());
    ASSERT_TRUE(waitForWorkers());
    // The batch number is on this tab, so the refused field stays in view.
    EXPECT_EQ(form->tabs()->currentIndex(), 1);
    EXPECT_EQ(form->field(ItemFormField::batchNo)->errorText(), QStringLiteral("Batch No is Mandatory"));
    fill(form, ItemFormField::batchNo, "B-17");

    form->tabs()->setCurrentIndex(2);
    auto* type = form->findChild<QComboBox*>(QStringLiteral("customTypeBox"));
    // Index 2 is the date type: the value is then picked with a button and not typed.
    type->setCurrentIndex(2);
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("customNameField")), QStringLiteral("Made"));
    pickDate(QDate(2025, 1, 5));
    press(form->findChild<QPushButton*>(QStringLiteral("customDateButton")));
    press(form->findChild<QPushButton*>(QStringLiteral("customAddButton")));
    EXPECT_EQ(type->currentIndex(), 0) << "the next field starts as text";
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("customNameField")), QStringLiteral("Colour"));
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("customValueField")), QStringLiteral("Green"));
    // In a dialog, Return normally presses the default button. The value field has to use the key
    // for adding the entry, or the whole form would be saved too early.
    QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("customValueField")), Qt::Key_Return);
    EXPECT_EQ(form->customList()->count(), 2) << "Enter adds the field and saves nothing";
    EXPECT_TRUE(form->isVisible());
    screenshot(form, QStringLiteral("ItemFormDialog-additional"));

    press(form->actionButton());
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<ItemFormDialog*>() == nullptr; }));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(cellText(screen, 0, QStringLiteral("Batch No")), QStringLiteral("B-17"));
    EXPECT_EQ(cellText(screen, 0, QStringLiteral("Expiry Date")), QStringLiteral("31-03-2027"));
    const Item saved = *ItemRepo::getItemByItemNameCode("Neem Soap", "", company);
    EXPECT_EQ(saved.category, "Soaps");
    // The fields keep the order in which they were added. A date is stored as text in the
    // configured format, so 5 January 2025 is "05-01-2025" here and "2025-01-05" in a form without
    // a set format.
    EXPECT_EQ(saved.additionalFields, R"([{"name":"Made","value":"05-01-2025"},{"name":"Colour","value":"Green"}])");
    screenshot(window_, QStringLiteral("ItemScreen-batch"));
}

}  // namespace
}  // namespace qv::test
