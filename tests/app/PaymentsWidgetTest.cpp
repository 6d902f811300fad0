// The payments screen and its add popup, driven as a person would against the stand-in server.
#include "ScreenTestSupport.h"
#include "support/ExternalReader.h"
#include "support/FixedClock.h"
#include "base/LocalTime.h"
#include "ScreenWindowTest.h"

#include "app/common/BusyButton.h"
#include "app/common/CategoryDialog.h"
#include "app/common/ReceiptSaver.h"
#include "app/common/SnackBar.h"
#include "app/payments/AddTransactionPopup.h"
#include "app/payments/TransactionScreen.h"
#include "app/payments/VoucherTile.h"
#include "app/search/PartySearchSheet.h"
#include "app/shell/MenuBarLayout.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/ItemRepo.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/InvoiceProvider.h"
#include "domain/CheckedMoney.h"
#include "domain/LineItem.h"
#include "services/payments/PaymentPosting.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

#include <limits>

namespace qv::test {
namespace {

// Posts invoices, receipts, payments and expenses for a fresh company and checks the vouchers
// stored, the tiles and totals listed, and the messages shown. Time comes from a fixed clock, so
// dates and the order of vouchers do not depend on when the test runs. Bookings are made through
// the popup, or directly through the posting code where only the list matters. Work runs in the
// background, so tests wait for the workers and for the expected state of the screen. Amounts are
// typed in rupees and stored in paise.
class PaymentsWidgetTest : public ScreenWindowTest {
protected:
    // The clock goes in first, so the base setup and the sign-up already run at the fixed time, as
    // do the vouchers booked later.
    void SetUp() override {
        Clock::install(&clock_);
        ScreenWindowTest::SetUp();
        books_ = ScreenTestSupport::signUp("asha", "9100000001");
    }
    // The folder picker and the clock are global and would outlive the test. The picker may refer
    // to a local variable of the test and the clock to a member of this fixture, so both are taken
    // out here, the clock last because the base class may still need it.
    void TearDown() override {
        ReceiptSaver::setFolderPicker({});
        ScreenWindowTest::TearDown();
        Clock::install(nullptr);
    }
    // Takes the day from the installed clock, not from the computer's date, so it is 15 June 2026
    // in local time.
    static QDate today() { return QDateTime::fromMSecsSinceEpoch(Clock::now()).date(); }

    // Mid-month and mid-day, so "today" and "this month" stay put while the test runs.
    FixedClock clock_{LocalTime::at(2026, 6, 15, 12, 0)};

    // The screen starts loading when it is put into the window. It is returned only after the
    // workers are idle and the first load is done, so its tiles and totals can be read at once.
    TransactionScreen* openScreen() {
        auto* screen = new TransactionScreen(books_.company);
        window()->changeScreen(screen);
        EXPECT_TRUE(waitUntil([&] { return waitForWorkers() && !screen->isLoading(); }));
        return screen;
    }

    // The search may also return parties with similar names, so the exact one is picked out. If
    // there is none, a failure is recorded and an empty party is returned.
    Party party(const std::string& name) {
        for (const Party& p : PartyRepo::getCustomersListWithoutParty(name, books_.company.companyId)) {
            if (p.partyName == name) return p;
        }
        ADD_FAILURE() << "no party " << name;
        return {};
    }

    // A posted invoice of the party for `paise`, dated `docDate`, with its vouchers (a service
    // without lines: only its amounts matter to a payment).
    std::string postInvoice(const Party& p, const std::string& type, std::int64_t paise, std::int64_t docDate) {
        Invoice fields;
        fields.docId = Uuid::v4();
        fields.companyId = books_.company.companyId;
        fields.fyId = books_.fyId;
        fields.partyId = p.partyId;
        fields.partyName = fields.shipPartyName = p.partyName;
        fields.partyMobile = fields.shipPartyMobile = p.mobile;
        fields.partyPincode = fields.shipPartyPincode = "110001";
        fields.partyState = fields.shipPartyState = "Delhi";
        fields.docType = type;
        fields.docDate = fields.dueDate = docDate;
        // There is no tax or discount, so subtotal, taxable amount, grand total and payable amount
        // are all the same figure, and the party owes exactly `paise`.
        fields.subtotalPaise = fields.taxableAmountPaise = paise;
        fields.grandTotalPaise = fields.payableAmountPaise = paise;
        fields.status = "POSTED";
        fields.paymentMode = "Cash";
        const std::string number = MiscApi::instance().generateDocument(books_.company.companyId, docDate,
                                                                          type == "SALE" ? "INV" : "BIL", type, {});
        fields.docNumber = number;
        const Invoice invoice = Invoice::create(fields);
        // The voucher numbers are reserved before the database transaction begins, so that posting
        // inside it finds them ready and does not have to ask for them while the transaction is
        // open.
        VoucherNumbers numbers(books_.company.companyId);
        InvoiceProvider::reserveNumbers(numbers, type, invoice);
        // The invoice and its vouchers are written in one transaction, so a failure leaves neither
        // an invoice without vouchers nor vouchers without an invoice.
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            InvoiceRepo::addInvoice(txn, invoice);
            InvoiceProvider().performInvoiceEvent(books_.company.companyId, number, type, books_.fyId, invoice, {},
                                                  *p.accountId, numbers, txn);
        });
        return number;
    }

    // The vouchers of the company: type, number, reference, group and the largest leg.
    std::vector<Json> vouchers(const std::string& type) {
        // Grouping by transaction gives one row for each voucher, and the largest debit among its
        // legs stands for its amount. Sorting by rowid keeps the order of booking, which the tests
        // use when they read entry 0, 1 or 2.
        return AppDatabase::shared().query(
            "SELECT t.voucher_no, t.invoice_ref_no, t.group_id, t.payment_mode, MAX(l.debit_paise) AS amount"
            " FROM transactions t JOIN transaction_line l ON l.transaction_id = t.transaction_id"
            " WHERE t.company_id = ? AND t.transaction_type = ? GROUP BY t.transaction_id ORDER BY t.rowid",
            Json::array({books_.company.companyId, type}));
    }

    // Picks `name` in the party pick list the field opens.
    void chooseParty(AddTransactionPopup* popup, const QString& name) {
        whenModalShows([&](QDialog* dialog) {
            auto* sheet = dialog->findChild<PartySearchSheet*>();
            ASSERT_NE(sheet, nullptr);
            typeInto(sheet->searchField(), name);
            // Enter picks from what is listed at that moment. The search runs in the background,
            // so both the results and the visible list must have come down to one party first.
            ASSERT_TRUE(waitUntil([&] {
                return waitForWorkers() && sheet->results().size() == 1 && sheet->list()->topLevelItemCount() == 1;
            }));
            screenshot(dialog, QStringLiteral("AddTransactionPopup-party"));
            QTest::keyClick(sheet->searchField(), Qt::Key_Return);
        });
        QTest::mouseClick(popup->partyField(), Qt::LeftButton);
    }

    // Types `first` on the party field, which opens the pick list already searching for it; the
    // rest is typed there and the one party found is picked with Enter.
    void typeParty(AddTransactionPopup* popup, const QString& first, const QString& rest) {
        QString seeded;
        whenModalShows([&](QDialog* dialog) {
            auto* sheet = dialog->findChild<PartySearchSheet*>();
            ASSERT_NE(sheet, nullptr);
            // Read before anything else is typed, so it holds only what the popup passed on to the
            // list.
            seeded = sheet->searchField()->text();
            // These keys add to the text already there: "R" from the popup and "avi" here make
            // "Ravi". Clearing the field first would hide a lost first letter.
            QTest::keyClicks(sheet->searchField(), rest);
            ASSERT_TRUE(waitUntil([&] {
                return waitForWorkers() && sheet->results().size() == 1 && sheet->list()->topLevelItemCount() == 1;
            }));
            QTest::keyClick(sheet->searchField(), Qt::Key_Return);
        });
        popup->partyField()->setFocus();
        QTest::keyClicks(popup->partyField(), first);
        EXPECT_EQ(seeded, first) << "the list opens searching for what was typed";
    }

    // Saves the popup's entry and answers the confirmation with `answer`.
    void save(AddTransactionPopup* popup, const QString& answer = QStringLiteral("Yes")) {
        // The answer is armed before the click that raises the question. When the entry is refused
        // no question appears, and the messages on the popup tell why.
        answerNextDialog(answer);
        QTest::mouseClick(popup->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitForWorkers());
    }

    // The text is in rupees, as a person would type it: "1250.50" is stored as 125050 paise.
    static void setAmount(AddTransactionPopup* popup, const QString& text) {
        typeInto(qobject_cast<QLineEdit*>(popup->amountField()), text);
    }

    static QStringList titles(TransactionScreen* screen) {
        QStringList out;
        for (VoucherTile* tile : screen->tiles()) out << tile->titleText();
        return out;
    }

    SignedUpCompany books_;
};

TEST_F(PaymentsWidgetTest, AReceiptSettlesTheOpenInvoicesOldestFirstAndKeepsTheRestAsAdvance) {
    ScreenTestSupport::addParty(books_, "Ravi Traders", "Customer", 0, 1);
    const Party ravi = party("Ravi Traders");
    const std::int64_t now = Clock::now();
    // The invoices lie one second apart, and both fall before the receipt. Together they come to
    // 80000 paise, less than will be received, so the receipt has to cover both and leave a
    // remainder.
    const std::string older = postInvoice(ravi, "SALE", 30000, now - 2000);
    const std::string newer = postInvoice(ravi, "SALE", 50000, now - 1000);

    TransactionScreen* screen = openScreen();
    EXPECT_EQ(screen->tiles().size(), 2u);
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    AddTransactionPopup* popup = screen->popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(waitUntil([&] { return popup->isVisible(); }));
    const QPoint offCentre = popup->frameGeometry().center() - screen->window()->frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 4) << "the popup opens over the middle of the window";
    screenshot(popup, QStringLiteral("AddTransactionPopup"));
    EXPECT_EQ(popup->focusWidget(), popup->partyField()) << "typing starts at the party";

    // Nothing chosen and nothing typed: each field says what it needs, nothing is asked or stored.
    QTest::mouseClick(popup->saveButton(), Qt::LeftButton);
    EXPECT_EQ(popup->amountError(), QStringLiteral("Enter amount"));
    EXPECT_EQ(popup->partyError(), QStringLiteral("Select customer/supplier"));
    // 0.004 rupees is less than one paisa. The field is not empty but the amount comes to nothing,
    // which has its own message.
    setAmount(popup, QStringLiteral("0.004"));
    QTest::mouseClick(popup->saveButton(), Qt::LeftButton);
    EXPECT_EQ(popup->amountError(), QStringLiteral("Amount must be greater than 0"));
    screenshot(popup, QStringLiteral("AddTransactionPopup-refused"));
    EXPECT_TRUE(vouchers("PAYMENT_RECEIVED").empty());

    typeParty(popup, QStringLiteral("R"), QStringLiteral("avi"));
    EXPECT_EQ(popup->partyField()->text(), QStringLiteral("Ravi Traders"));
    EXPECT_EQ(popup->partyError(), QString());
    // 1000 rupees are 100000 paise: 30000 go to the older invoice, 50000 to the newer one and
    // 20000 are left over.
    setAmount(popup, QStringLiteral("1000"));
    typeInto(qobject_cast<QLineEdit*>(popup->descriptionField()), QStringLiteral("June settlement"));
    popup->modeBox()->setCurrentIndex(PaymentMode(PaymentMode::upi).index());
    save(popup);
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Are You Sure you want to Save the transaction")));
    // The screen forgets its popup once the entry is saved. The old pointer must not be used after
    // this.
    ASSERT_TRUE(waitUntil([&] { return screen->popup() == nullptr; }));
    EXPECT_EQ(SnackBar::current(screen), QStringLiteral("Transaction saved successfully"));

    const std::vector<Json> receipts = vouchers("PAYMENT_RECEIVED");
    ASSERT_EQ(receipts.size(), 3u);
    EXPECT_EQ(receipts[0]["invoice_ref_no"], older);
    EXPECT_EQ(receipts[0]["amount"], 30000);
    EXPECT_EQ(receipts[1]["invoice_ref_no"], newer);
    EXPECT_EQ(receipts[1]["amount"], 50000);
    EXPECT_TRUE(receipts[2]["invoice_ref_no"].is_null()) << "the rest is an advance";
    EXPECT_EQ(receipts[2]["amount"], 20000);
    for (const Json& r : receipts) {
        // The three vouchers come from one entry and share a group id, which is what ties the
        // parts of the receipt together.
        EXPECT_EQ(r["group_id"], receipts[0]["group_id"]);
        EXPECT_EQ(r["payment_mode"], "UPI");
    }
    for (const std::string& number : {older, newer}) {
        EXPECT_EQ(TransactionRepo::getInvoiceOutstanding(*ravi.accountId, number, books_.fyId, books_.company.companyId), 0)
            << number << " is settled";
    }
    // 80000 were invoiced and 100000 received, so the balance falls to -20000; below zero the
    // company owes the party.
    EXPECT_EQ(PartyRepo::getPartyBalances(books_.fyId, books_.company.companyId).at(ravi.partyId), -20000)
        << "the advance is owed back to the party";

    // The list shows the new vouchers at once, and the received total counts them.
    ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && screen->tiles().size() == 5; }));
    EXPECT_EQ(screen->totals().received, 100000);
    EXPECT_TRUE(titles(screen).contains(QString::fromStdString(receipts[2]["voucher_no"].get<std::string>()) +
                                        QStringLiteral(" (Payment Received)")));
    screenshot(window_, QStringLiteral("TransactionScreen"));

    // The entry starts afresh.
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    popup = screen->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->partyField()->text(), QString());
    EXPECT_EQ(qobject_cast<QLineEdit*>(popup->amountField())->text(), QString());
    // The last entry was paid by UPI, so CASH shows that the mode is not carried over either.
    EXPECT_EQ(popup->modeBox()->currentText(), QStringLiteral("CASH"));
    // Nothing has been entered in this popup, so it closes without asking and no answer is
    // prepared.
    popup->reject();
}

TEST_F(PaymentsWidgetTest, AnExpenseAndAPaymentOutPostAndFailuresStoreNothing) {
    ScreenTestSupport::addParty(books_, "Mill Supply", "Supplier", 0, 2);
    const Party mill = party("Mill Supply");
    const std::string bill = postInvoice(mill, "PURCHASE", 45000, Clock::now() - 1000);
    TransactionScreen* screen = openScreen();

    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    AddTransactionPopup* popup = screen->popup();
    popup->selectTab(PaymentTab::expenses);
    EXPECT_FALSE(popup->partyField()->isVisible());
    ASSERT_TRUE(popup->categoryBox()->isVisible());
    EXPECT_EQ(popup->categoryBox()->currentText(), QStringLiteral("Rent"));
    popup->categoryBox()->setCurrentIndex(popup->categoryBox()->findText(QStringLiteral("Electricity")));
    // Qt sends activated only when a person picks an entry, not when the index is set from code,
    // so the signal is sent by hand to let the popup take over the choice.
    emit popup->categoryBox()->activated(popup->categoryBox()->currentIndex());
    setAmount(popup, QStringLiteral("1250.50"));
    screenshot(popup, QStringLiteral("AddTransactionPopup-expense"));

    // "No" goes back to the form as it was left.
    save(popup, QStringLiteral("No"));
    // The same popup object must still be there, with its amount and category; a new one would
    // have lost them.
    EXPECT_EQ(screen->popup(), popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(vouchers("EXPENSES").empty());
    EXPECT_EQ(qobject_cast<QLineEdit*>(popup->amountField())->text(), QStringLiteral("1250.50"));
    EXPECT_EQ(popup->categoryBox()->currentText(), QStringLiteral("Electricity"));

    // Closed without saving, it opens again empty: what is typed is the whole amount.
    answerNextDialog(QStringLiteral("Discard"));
    popup->reject();
    ASSERT_TRUE(waitUntil([&] { return screen->popup() == nullptr; }));
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    popup = screen->popup();
    popup->selectTab(PaymentTab::expenses);
    auto* amount = qobject_cast<QLineEdit*>(popup->amountField());
    EXPECT_TRUE(amount->text().isEmpty());
    EXPECT_EQ(popup->categoryBox()->currentText(), QStringLiteral("Rent"));
    amount->setFocus();
    // These keys are added to whatever the field holds, so an amount left from the entry before
    // would show up in front of 938.
    QTest::keyClicks(amount, QStringLiteral("938"));
    EXPECT_EQ(amount->text(), QStringLiteral("938"));
    setAmount(popup, QStringLiteral("1250.50"));
    popup->categoryBox()->setCurrentIndex(popup->categoryBox()->findText(QStringLiteral("Electricity")));
    emit popup->categoryBox()->activated(popup->categoryBox()->currentIndex());

    // The server refuses the voucher number: nothing is stored, the popup stays and says why.
    injectFailure("/quorvane/misc/generate-doc-number", 500);
    save(popup);
    EXPECT_EQ(SnackBar::current(popup),
              QStringLiteral("Failed to save transaction Failed to generate document number"));
    EXPECT_TRUE(vouchers("EXPENSES").empty());
    EXPECT_EQ(screen->popup(), popup);
    // The button is off while an entry is being posted. After a failure it has to come back, or
    // the entry could not be tried again.
    EXPECT_TRUE(popup->saveButton()->isEnabled());

    // A day no open year holds is refused next to the date.
    popup->dateField()->setDate(QDate(2001, 5, 1));
    save(popup);
    // This message belongs to one field and appears beside it, unlike the server's refusal, which
    // appeared in the snack bar.
    EXPECT_EQ(popup->dateError(), QStringLiteral("No OPEN financial year found for the selected date"));
    EXPECT_TRUE(vouchers("EXPENSES").empty());

    // A category added from the popup comes with its own account and can be booked at once.
    whenModalShows([&](QDialog* dialog) {
        auto* categories = qobject_cast<CategoryDialog*>(dialog);
        ASSERT_NE(categories, nullptr);
        typeInto(categories->nameField(), QStringLiteral("Travel"));
        ASSERT_TRUE(clickButton(categories, QStringLiteral("Create Expense")));
        // The name field empties once the category has been created, so this is the sign that the
        // dialog may be closed.
        ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && categories->nameField()->text().isEmpty(); }));
        dialog->reject();
    });
    // The link's signal is sent directly, as it is hard to hit a link inside a label's text with a
    // click. The handler for the dialog it opens is already waiting.
    emit popup->findChild<QLabel*>(QStringLiteral("addExpenseLink"))->linkActivated(QStringLiteral("add"));
    ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && popup->categoryBox()->findText(QStringLiteral("Travel")) >= 0; }));
    EXPECT_EQ(popup->categoryBox()->currentText(), QStringLiteral("Electricity")) << "the choice stays";
    popup->categoryBox()->setCurrentIndex(popup->categoryBox()->findText(QStringLiteral("Travel")));
    emit popup->categoryBox()->activated(popup->categoryBox()->currentIndex());

    // The date was left on the refused day in 2001 and has to return to the open year before the
    // entry can be saved.
    popup->dateField()->setDate(today());
    save(popup);
    ASSERT_TRUE(waitUntil([&] { return screen->popup() == nullptr; }));
    const std::vector<Json> expenses = vouchers("EXPENSES");
    // One voucher only: the declined, the discarded and the two refused attempts before it must
    // not have left anything behind.
    ASSERT_EQ(expenses.size(), 1u);
    EXPECT_EQ(expenses[0]["amount"], 125050);
    // An expense debits the account of its category, so the leg with a debit tells which account
    // was used: the one created with the new category.
    const auto expenseLeg = AppDatabase::shared().queryOne(
        "SELECT a.account_code FROM transaction_line l JOIN account a ON a.account_id = l.account_id"
        " WHERE l.debit_paise > 0 AND l.transaction_id = (SELECT transaction_id FROM transactions WHERE voucher_no = ?)",
        Json::array({expenses[0]["voucher_no"]}));
    EXPECT_EQ(expenseLeg->at("account_code"), "TRAVEL");

    // Paying the supplier exactly what the bill still asks settles it without an advance.
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    popup = screen->popup();
    popup->selectTab(PaymentTab::paymentOut);
    chooseParty(popup, QStringLiteral("Mill"));
    setAmount(popup, QStringLiteral("450"));
    popup->modeBox()->setCurrentIndex(PaymentMode(PaymentMode::cheque).index());
    // The save helper is not used here, because it waits until posting is over, and the button has
    // to be checked while the work is still running.
    answerNextDialog(QStringLiteral("Yes"));
    QTest::mouseClick(popup->saveButton(), Qt::LeftButton);
    // While it posts the button is off and a second save (Enter, a double click) starts nothing.
    EXPECT_FALSE(popup->saveButton()->isEnabled());
    // Calls the save directly, past the disabled button. It must return without posting; the
    // single voucher counted below shows that it did.
    popup->saveTransaction();
    ASSERT_TRUE(waitForWorkers());
    ASSERT_TRUE(waitUntil([&] { return screen->popup() == nullptr; }));
    const std::vector<Json> payments = vouchers("PAYMENT_OUT");
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0]["invoice_ref_no"], bill);
    EXPECT_EQ(payments[0]["amount"], 45000);
    EXPECT_EQ(payments[0]["payment_mode"], "Cheque");
    EXPECT_EQ(PartyRepo::getPartyBalances(books_.fyId, books_.company.companyId).at(mill.partyId), 0);
    // The payment counts as paid and leaves the expenses at 125050, so the two totals are kept
    // apart.
    ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && screen->totals().paid == 45000; }));
    EXPECT_EQ(screen->totals().expenses, 125050);
}

TEST_F(PaymentsWidgetTest, TheListPagesFiltersByTypeAndDaysAndSearchesNumbers) {
    const std::int64_t now = Clock::now();
    // Twelve expenses of 1000 to 1011 paise, each dated one second before the last, and all of
    // them before the sale that is added next.
    for (int i = 0; i < 12; ++i) {
        PaymentRequest expense;
        expense.amountPaise = 1000 + i;
        expense.companyId = books_.company.companyId;
        expense.categoryName = "Rent";
        expense.date = now - (i + 1) * 1000;
        expense.type = TransactionType::expenses;
        ASSERT_TRUE(PaymentPosting::post(expense).posted);
    }
    ScreenTestSupport::addParty(books_, "Ravi Traders", "Customer", 0, 1);
    postInvoice(party("Ravi Traders"), "SALE", 50000, now);

    TransactionScreen* screen = openScreen();
    // The window shows fewer tiles than a page holds only when it cannot scroll; pages keep coming
    // until the list can, and scrolling to the end brings the rest.
    for (int round = 0; round < 5 && screen->tiles().size() < 13; ++round) {
        // Going to the end of the list makes it fetch the next page. The short wait afterwards
        // lets the new tiles be laid out, so that the next round finds the new end. The number of
        // rounds is limited in case no more tiles come.
        screen->list()->verticalScrollBar()->setValue(screen->list()->verticalScrollBar()->maximum());
        ASSERT_TRUE(waitForWorkers());
        QTest::qWait(20);
    }
    ASSERT_EQ(screen->tiles().size(), 13u);
    EXPECT_EQ(screen->tiles().front()->titleText().endsWith(QStringLiteral("(Sale)")), true) << "newest first";
    // The amounts are 1000 + i for i from 0 to 11, which adds up to 12000 + 66 = 12066 paise. The
    // sale is not among them.
    EXPECT_EQ(screen->totals().expenses, 12 * 1000 + 66);

    auto* type = screen->typeBox();
    type->setCurrentIndex(type->findText(QStringLiteral("Sale")));
    emit type->activated(type->currentIndex());
    ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && screen->tiles().size() == 1; }));
    EXPECT_EQ(screen->totals(), TransactionListState::Totals{}) << "a sale adds to no total";
    type->setCurrentIndex(0);
    emit type->activated(0);
    // Ten and not thirteen, because after a change of filter the list may have loaded only its
    // first page.
    ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && screen->tiles().size() >= 10; }));

    // The fourth expense booked. It lies in the middle of the list, so finding it shows that the
    // search picks by number and does not just return the newest or the oldest.
    const std::string wanted = vouchers("EXPENSES")[3]["voucher_no"];
    typeInto(screen->searchField(), QString::fromStdString(wanted));
    ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && screen->tiles().size() == 1; }, 3000));
    EXPECT_EQ(screen->tiles()[0]->titleText(), QString::fromStdString(wanted) + QStringLiteral(" (Expenses)"));
    screenshot(window_, QStringLiteral("TransactionScreen-search"));
    screen->searchField()->clear();

    // Days before today hold nothing.
    screen->fromField()->setDate(QDate(2001, 1, 1));
    // The start was moved back first and the end follows, so the start never lies after the end on
    // the way.
    screen->toField()->setDate(QDate(2001, 1, 31));
    ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && screen->tiles().empty(); }, 3000));
    EXPECT_TRUE(screen->findChild<QLabel*>(QStringLiteral("noTransactions"))->isVisible());
    EXPECT_EQ(screen->totals(), TransactionListState::Totals{});
    screenshot(window_, QStringLiteral("TransactionScreen-empty"));

    // A voucher booked elsewhere shows after a refresh.
    screen->toField()->setDate(today());
    // Here the end was moved forward first, for the same reason: a start in 2026 with an end still
    // in 2001 would be a range turned round.
    screen->fromField()->setDate(today());
    ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && screen->tiles().size() >= 10; }, 3000));
    PaymentRequest late;
    late.amountPaise = 777;
    late.companyId = books_.company.companyId;
    late.categoryName = "Salary";
    clock_.advance(1000);  // later than every voucher before it
    late.date = Clock::now();
    late.type = TransactionType::expenses;
    ASSERT_TRUE(PaymentPosting::post(late).posted);
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("refreshButton")), Qt::LeftButton);
    // 777 paise are shown as 7.77. The voucher carries the latest time, so it has to be the first
    // tile.
    ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && !screen->tiles().empty() &&
                                       screen->tiles().front()->amountText().contains(QStringLiteral("7.77")); }));

    // Without a selected year the list says why instead of showing nothing.
    StorageService::remove("selectedFyId");
    // The selected year has just been removed from the stored settings. F5 loads the list again
    // and so meets the missing year, which the screen had not noticed until then.
    QTest::keyClick(screen, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return waitForWorkers() && !screen->errorText().isEmpty(); }));
    EXPECT_EQ(screen->errorText(), QStringLiteral("Failed to load transactions: No financial year selected"));
    EXPECT_EQ(SnackBar::current(screen), QStringLiteral("Failed to load transactions"));
    screenshot(window_, QStringLiteral("TransactionScreen-failed"));
}

// Damaged legs whose credits cannot be added up show no total at all, and say why, rather than a
// figure that has wrapped round.
TEST_F(PaymentsWidgetTest, TotalsThatCannotBeAddedUpShowNoFigure) {
    for (int i = 0; i < 2; ++i) {
        PaymentRequest expense;
        expense.amountPaise = 1000;
        expense.companyId = books_.company.companyId;
        expense.categoryName = "Rent";
        expense.date = Clock::now() - i * 1000;
        expense.type = TransactionType::expenses;
        ASSERT_TRUE(PaymentPosting::post(expense).posted);
    }
    // The value is 2^62, half of the largest 64-bit number rounded up. Each leg alone still fits,
    // but two of them make 2^63, one more than the type can hold, so only the adding up fails.
    AppDatabase::shared().execute(
        "UPDATE transaction_line SET credit_paise = ? WHERE credit_paise > 0 AND transaction_id IN"
        " (SELECT transaction_id FROM transactions WHERE transaction_type = 'EXPENSES')",
        Json::array({std::numeric_limits<std::int64_t>::max() / 2 + 1}));
    TransactionScreen* screen = openScreen();
    // The vouchers are still listed; only the total is withheld.
    ASSERT_EQ(screen->tiles().size(), 2u);
    EXPECT_EQ(screen->totals().error, CheckedMoney::kTotalTooLarge);
    auto* expenses = screen->findChild<QLabel*>(QStringLiteral("expensesTotal"));
    ASSERT_NE(expenses, nullptr);
    // A dash takes the place of the figure, and the reason is given in the tooltip and in the
    // snack bar.
    EXPECT_EQ(expenses->text(), QStringLiteral("\u2014"));
    EXPECT_EQ(expenses->toolTip(), QString::fromLatin1(CheckedMoney::kTotalTooLarge));
    EXPECT_EQ(SnackBar::current(screen), QString::fromLatin1(CheckedMoney::kTotalTooLarge));
}

TEST_F(PaymentsWidgetTest, AVoucherReceiptIsSavedAsAPdfInTheChosenFolder) {
    PaymentRequest expense;
    expense.amountPaise = 250000;
    expense.companyId = books_.company.companyId;
    expense.categoryName = "Rent";
    expense.date = Clock::now();
    expense.type = TransactionType::expenses;
    expense.description = "March rent";
    ASSERT_TRUE(PaymentPosting::post(expense).posted);
    TransactionScreen* screen = openScreen();
    ASSERT_EQ(screen->tiles().size(), 1u);
    const std::string number = vouchers("EXPENSES")[0]["voucher_no"];

    const QString folder = QString::fromStdString((dataDir() / "receipts").string());
    QDir().mkpath(folder);
    // Stands in for the folder dialog. It refers to the local `folder`, so it must not be called
    // after this test has ended; the teardown removes it.
    ReceiptSaver::setFolderPicker([&](QWidget*) { return folder; });
    QTest::mouseClick(screen->tiles()[0]->receiptButton(), Qt::LeftButton);
    // A voucher number may contain slashes, which a path would read as folders, so they become
    // underscores in the file name.
    const QString path = folder + QStringLiteral("/receipt_") + QString::fromStdString(number).replace('/', '_') +
                         QStringLiteral(".pdf");
    EXPECT_EQ(SnackBar::current(screen), QStringLiteral("Receipt saved successfully\n") + path);
    screenshot(window_, QStringLiteral("TransactionScreen-receipt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file begins with these four characters. This check needs no other program, so it is
    // made on every machine.
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    // Reading the text needs the pdftotext program. Where it is not installed, the contents are
    // not checked and the test still passes.
    if (ExternalReader::hasProgram("pdftotext")) {
        QProcess text;
        // "-layout" keeps the text in the arrangement of the page, and the last "-" sends it to
        // standard output instead of a file.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(5000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(content.contains(QStringLiteral("RECEIPT")));
        EXPECT_TRUE(content.contains(QStringLiteral("Doc No: ") + QString::fromStdString(number)));
        EXPECT_TRUE(content.contains(QStringLiteral("Total Amount")));
        EXPECT_TRUE(content.contains(QString::fromStdString(ConfigService::instance().addCurrency(250000))));
        const QString amount = QString::fromStdString(ConfigService::instance().addCurrency(250000));
        // With a single expense the amount of the line and the total are the same, so exactly two
        // occurrences are expected.
        EXPECT_EQ(content.count(amount), 2) << "the expense once, under it its total";
        EXPECT_EQ(content.count(QStringLiteral("EXPENSES")), 0) << "the type in words, not its code";
        EXPECT_TRUE(content.contains(QStringLiteral("Note: March rent"))) << content.toStdString();
        // The request named no payment mode, so the receipt shows the default one.
        EXPECT_TRUE(content.contains(QStringLiteral("Payment Mode: Cash"))) << content.toStdString();
    }

    // An empty path is what the picker returns when the person closes it without a choice; the
    // saver has to report that as a cancelled download.
    ReceiptSaver::setFolderPicker([](QWidget*) { return QString(); });
    QTest::mouseClick(screen->tiles()[0]->receiptButton(), Qt::LeftButton);
    EXPECT_EQ(SnackBar::current(screen), QStringLiteral("Download cancelled"));
}

}  // namespace
}  // namespace qv::test
