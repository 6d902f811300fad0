// The invoice and note lists driven through their widgets against the stand-in server.
#include "PdfTestHooks.h"
#include "support/FixedClock.h"
#include "base/LocalTime.h"
#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"

#include "app/common/SnackBar.h"
#include "app/documents/DocumentCard.h"
#include "app/documents/DocumentListPane.h"
#include "app/documents/DocumentListScreen.h"
#include "app/invoices/InvoiceScreen.h"
#include "app/notes/CreditDebitNoteScreen.h"
#include "app/shell/MenuBarLayout.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "services/invoices/InvoiceListState.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace qv::test {
namespace {

// Fixture for the list tests: a fixed clock, a freshly signed-up company and its year, and helpers
// that store documents straight through the repositories and then read the lists back through
// their widgets. Documents have to be stored before the screen is opened, because no helper asks
// an open list to reload.
class DocumentListWidgetTest : public ScreenWindowTest {
protected:
    // The clock goes in before the base set-up and the sign-up, so whatever they date falls in the
    // same month as the documents stored later.
    void SetUp() override {
        Clock::install(&clock_);
        ScreenWindowTest::SetUp();
        c_ = ScreenTestSupport::signUp("asha", "9100000001");
    }
    // The clock comes out last: the base teardown may still ask for the time, and after this the
    // global clock must not point at a member of a destroyed fixture.
    void TearDown() override {
        ScreenWindowTest::TearDown();
        Clock::install(nullptr);
    }

    // Mid-month and mid-day, so "today" and "this month" stay put while the test runs.
    FixedClock clock_{LocalTime::at(2026, 6, 15, 12, 0)};

    // Puts the screen into the main window and returns it once its first load has ended, whether
    // that load succeeded or failed. The workers are waited for only after `loading()` turns
    // false. Running out of time is recorded as a failure but does not stop the test, so callers
    // check the card count before they index.
    template <typename Screen>
    Screen* openList(Screen* screen) {
        window()->changeScreen(screen);
        EXPECT_TRUE(waitUntil([screen] { return !screen->pane()->loading() && waitForWorkers(); }));
        return screen;
    }

    // What every stored document of these tests holds: this company's year and a Delhi party,
    // billed and shipped, with the document's type, date, status and number.
    template <typename Document>
    Document document(const std::string& type, const std::string& party, const std::string& number,
                      const std::string& status, std::int64_t date) {
        Document fields;
        // A new id for each call, so the same arguments can be stored twice as two documents.
        fields.docId = Uuid::randomV4();
        fields.companyId = c_.company.companyId;
        fields.fyId = c_.fyId;
        fields.partyName = party;
        fields.partyMobile = "9000000000";
        fields.partyPincode = "110001";
        fields.partyState = "Delhi";
        fields.shipPartyName = party;
        // Shipping repeats billing field by field, so both addresses are complete and in the same
        // state.
        fields.shipPartyMobile = fields.partyMobile;
        fields.shipPartyPincode = fields.partyPincode;
        fields.shipPartyState = fields.partyState;
        fields.docType = type;
        fields.docDate = date;
        fields.dueDate = date;
        fields.status = status;
        // An empty number leaves the field unset instead of storing an empty text; the lists then
        // show the document as a draft without a number.
        if (!number.empty()) fields.docNumber = number;
        return fields;
    }

    // An invoice stored as the editor stores it; a posted one carries a number.
    void addInvoice(const std::string& type, const std::string& party, const std::string& number,
                    const std::string& status, std::int64_t date) {
        // Amounts are in paise: 100000 is 1,000.00. No payment is stored with it, which is why the
        // card's chip later reads UNPAID.
        Invoice fields = document<Invoice>(type, party, number, status, date);
        fields.payableAmountPaise = 100000;
        fields.grandTotalPaise = 100000;
        AppDatabase::shared().inTransaction([&](Txn& txn) { InvoiceRepo::addInvoice(txn, Invoice::create(fields)); });
    }

    // Stores a note dated now, with a payable amount of 50.00 (5000 paise). The base type follows
    // the kind of note: a credit note goes back to a sale, and anything else to a purchase.
    void addNote(const std::string& type, const std::string& party, const std::string& number,
                 const std::string& status) {
        CreditDebitNote fields = document<CreditDebitNote>(type, party, number, status, Clock::now());
        fields.payableAmountPaise = 5000;
        fields.baseDocType = type == "CREDIT_NOTE" ? "SALE" : "PURCHASE";
        AppDatabase::shared().inTransaction(
            [&](Txn& txn) { CreditDebitNoteRepo::addReturn(txn, CreditDebitNote::create(fields)); });
    }

    // Card titles in the order the pane holds its cards, so an index into this list is also an
    // index into `cards()`. While a search is on, these are the cards of the search result.
    static QStringList titles(DocumentListPane* pane) {
        QStringList out;
        for (QWidget* card : pane->cards()) out << card->findChild<QLabel*>(QStringLiteral("cardTitle"))->text();
        return out;
    }

    // Finds a card's menu action by its exact text, or gives null if there is none. Callers use
    // the result directly, so they must ask for an entry the card's menu holds. The cast relies on
    // the pane filling `cards()` with DocumentCard widgets.
    static QAction* menuEntry(QWidget* card, const QString& text) {
        for (QAction* action : static_cast<DocumentCard*>(card)->menu()->actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    // Loads the remaining pages as a user would, by dragging the scroll bar to its end. The list
    // and the search result scroll in separate areas, so the one now showing is picked first. Ten
    // rounds are the limit: a pane that keeps claiming more pages ends the loop, and the caller's
    // count then fails instead of the test hanging.
    static void scrollToEnd(DocumentListPane* pane) {
        auto* area = pane->findChild<QScrollArea*>(pane->searching() ? QStringLiteral("searchResult")
                                                                     : QStringLiteral("documentList"));
        for (int round = 0; round < 10 && pane->hasMore(); ++round) {
            // The maximum is read again in each round, because every page that arrives makes the
            // area taller.
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            waitForWorkers();
            // Lets the event loop add the new cards and lay them out, so that the next round sees
            // the new maximum.
            QTest::qWait(20);
        }
    }

    // The signed-up company with its financial year; `document()` stamps both ids on what it
    // stores.
    SignedUpCompany c_;
};

// Follows one sale list from its first page through paging, card layout, menus, three searches and
// a deletion. The steps build on each other: the cards picked up before the searches are used
// again after them, and the final counts need every page to have been loaded.
TEST_F(DocumentListWidgetTest, InvoiceListPagesByKeyThroughSharedDatesAndSearches) {
    // Twelve sales on one day (the key's id decides their order), a purchase, and a deleted-year
    // neighbour that must never show.
    const std::int64_t day = Clock::now();
    // All twelve share one date, so a page boundary falls between equal dates. A key made of the
    // date alone would skip or repeat invoices there.
    for (int i = 1; i <= 12; ++i)
        addInvoice("SALE", "Party " + std::to_string(i), "INV-" + std::to_string(i), "POSTED", day);
    // Dated 1000 later than the others, which puts it first in a newest-first list.
    addInvoice("SALE", "Draft Buyer", "", "DRAFT", day + 1000);
    addInvoice("PURCHASE", "Mill Supply", "PUR-1", "POSTED", day);

    auto* screen = openList(new InvoiceScreen(c_.company, QStringLiteral("SALE")));
    DocumentListPane* pane = screen->pane();
    EXPECT_EQ(pane->addButton()->text(), QStringLiteral("+ ADD SALE"));
    EXPECT_GE(pane->cards().size(), 5) << "pages load until the list can scroll";
    EXPECT_EQ(titles(pane).front(), QStringLiteral("Draft Buyer")) << "newest first; a draft shows no number";
    screenshot(window(), QStringLiteral("InvoiceScreen"));
    scrollToEnd(pane);
    const QStringList all = titles(pane);
    // Twelve posted sales and the draft make 13; the purchase must not be among them. It stops the
    // test on failure, since the first and last cards are used below.
    ASSERT_EQ(all.size(), 13);
    // Every party name is different, so a repeated card would make the set smaller than the list.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 13) << "no invoice repeats or goes missing across pages";
    EXPECT_TRUE(pane->findChild<QLabel*>(QStringLiteral("listEnd"))->isVisible());
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("listEnd"))->text(), QStringLiteral("No more Sale Invoices"));
    // In a small laptop's window the list scrolls; no card is pressed until its lines overlap.
    for (QWidget* card : pane->cards()) {
        const auto line = [card](const char* name) { return card->findChild<QLabel*>(QString::fromLatin1(name))->geometry(); };
        EXPECT_GE(card->height(), card->sizeHint().height());
        // `bottom()` is the last pixel row inside a label, so labels that merely touch pass and
        // overlapping ones fail.
        EXPECT_LE(line("cardTitle").bottom(), line("cardDate").top());
        EXPECT_LE(line("cardDate").bottom(), line("cardTotal").top());
    }
    screenshot(window(), QStringLiteral("InvoiceScreen-end"));

    // A posted invoice offers its PDF buttons and returns; a draft offers edit and delete.
    QWidget* draft = pane->cards().front();
    // The last card is one of the twelve posted sales. Which one depends on the random ids, so
    // only what holds for all of them is checked.
    QWidget* posted = pane->cards().back();
    EXPECT_EQ(draft->findChild<QToolButton*>(QStringLiteral("printButton")), nullptr);
    EXPECT_NE(posted->findChild<QToolButton*>(QStringLiteral("printButton")), nullptr);
    EXPECT_NE(posted->findChild<QToolButton*>(QStringLiteral("downloadButton")), nullptr);
    EXPECT_EQ(posted->findChild<QLabel*>(QStringLiteral("paymentChip"))->text(), QStringLiteral("UNPAID"));
    // Each row is a menu entry, then whether it is enabled on the draft and on the posted invoice.
    // The entries exist on both cards; only their enabled state differs.
    for (const auto& [entry, onDraft, onPosted] :
         std::vector<std::tuple<QString, bool, bool>>{{"View", true, true},
                                                      {"Edit", true, false},
                                                      {"Delete", true, false},
                                                      {"Convert to Return", false, true},
                                                      {"View Activity", true, true}}) {
        EXPECT_EQ(menuEntry(draft, entry)->isEnabled(), onDraft) << entry.toStdString();
        EXPECT_EQ(menuEntry(posted, entry)->isEnabled(), onPosted) << entry.toStdString();
    }

    // The search reads the whole year, not only the loaded pages; a stale answer never wins.
    typeInto(pane->searchField(), QStringLiteral("INV-1"));
    ASSERT_TRUE(waitUntil([&] { return pane->searching() && waitForWorkers(); }, 3000));
    EXPECT_EQ(titles(pane).size(), 4) << "INV-1, INV-10, INV-11, INV-12";
    // A result comes page by page as it is scrolled, as the list does: every sale, none twice.
    typeInto(pane->searchField(), QStringLiteral("inv-"));
    // The previous result had four titles, so five or more can only come from the new search.
    // Waiting for `searching()` alone would pass at once on the old result. The term is in lower
    // case while the stored numbers are in capitals, so matching has to ignore case.
    ASSERT_TRUE(waitUntil([&] { return titles(pane).size() >= 5 && waitForWorkers(); }, 3000));
    scrollToEnd(pane);
    const QStringList found = titles(pane);
    // One less than the full list: the draft has no number, and its party name does not hold the
    // term.
    EXPECT_EQ(found.size(), 12);
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()).size(), 12);
    EXPECT_FALSE(pane->hasMore());
    screenshot(window(), QStringLiteral("InvoiceScreen-search"));
    typeInto(pane->searchField(), QStringLiteral("  mill "));
    // The pane is already searching here, so the empty result is what shows that the new answer
    // has arrived.
    ASSERT_TRUE(waitUntil([&] { return pane->searching() && titles(pane).isEmpty() && waitForWorkers(); }, 3000))
        << "purchases are not in the sale list";
    screenshot(window(), QStringLiteral("InvoiceScreen-nomatch"));
    typeInto(pane->searchField(), QString());
    ASSERT_TRUE(waitUntil([&] { return !pane->searching(); }, 3000));
    // Leaving the search brings back the list with all the pages loaded earlier, without scrolling
    // again.
    EXPECT_EQ(titles(pane).size(), 13);

    // Deleting the draft asks with its placeholder number and reloads the list without it.
    answerNextDialog(QStringLiteral("Yes"));
    // `draft` was taken before the searches, so this also needs the list's own cards to live on
    // while a result is shown.
    menuEntry(draft, QStringLiteral("Delete"))->trigger();
    // Asking for at least five titles keeps an empty list, as it may be in the middle of a reload,
    // from passing as one without the draft.
    ASSERT_TRUE(waitUntil([&] { return titles(pane).size() >= 5 && !titles(pane).contains("Draft Buyer") && waitForWorkers(); }));
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Are you sure you want to Delete Invoice #DRAFT?")));
}

// Without a selected year there is nothing to query by. The load must still end, or `openList`
// would time out, and the reason must appear both in the list's place and as a passing message.
TEST_F(DocumentListWidgetTest, InvoiceListWithoutAYearShowsWhyInsteadOfSpinning) {
    // Signing up selected a year, so it is removed before the screen is built and starts its first
    // load.
    StorageService::remove("selectedFyId");
    auto* screen = openList(new InvoiceScreen(c_.company, QStringLiteral("PURCHASE")));
    auto* error = screen->findChild<QLabel*>(QStringLiteral("listLoadError"));
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    EXPECT_TRUE(error->text().contains(QStringLiteral("No financial year")));
    EXPECT_TRUE(SnackBar::current(screen).startsWith(QStringLiteral("Error loading invoices: ")));
}

// Notes follow other rules than invoices: the title carries the number, Delete can be clicked on a
// posted note but is refused, and the search takes the text as typed.
TEST_F(DocumentListWidgetTest, NoteListDeletesDraftsOnlyAndSearchesAsTyped) {
    addNote("CREDIT_NOTE", "Ravi Traders", "CN-1", "POSTED");
    addNote("CREDIT_NOTE", "Asha Stores", "", "DRAFT");
    addNote("DEBIT_NOTE", "Mill Supply", "DN-1", "POSTED");

    auto* screen = openList(new CreditDebitNoteScreen(c_.company, QStringLiteral("CREDIT_NOTE")));
    DocumentListPane* pane = screen->pane();
    EXPECT_EQ(pane->addButton()->text(), QStringLiteral("+ Add Credit Note"));
    const QStringList shown = titles(pane);
    // Compared as sets, since both notes are dated now and their order is not what is tested. The
    // debit note must be missing.
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()),
              (QSet<QString>{QStringLiteral("Ravi Traders (CN-1)"), QStringLiteral("Asha Stores (DRAFT)")}));
    screenshot(window(), QStringLiteral("CreditDebitNoteScreen"));

    // Cards are looked up through their titles because their order is not fixed.
    QWidget* posted = pane->cards()[shown.indexOf(QStringLiteral("Ravi Traders (CN-1)"))];
    QWidget* draft = pane->cards()[shown.indexOf(QStringLiteral("Asha Stores (DRAFT)"))];
    EXPECT_FALSE(menuEntry(posted, QStringLiteral("Edit"))->isEnabled());
    EXPECT_TRUE(menuEntry(posted, QStringLiteral("Delete"))->isEnabled());
    // No dialog answer is queued here: the refusal comes as a message, before any question is
    // asked.
    menuEntry(posted, QStringLiteral("Delete"))->trigger();
    EXPECT_EQ(SnackBar::current(screen), QStringLiteral("POSTED Invoice Cannot be Deleted"));
    ASSERT_TRUE(waitForWorkers());
    // Checked only after the workers are done, so a deletion running in the background would have
    // shown by now.
    EXPECT_EQ(titles(pane).size(), 2);

    // A lone blank is searched as typed: no number or party name here has one but "Ravi Traders"
    // and "Asha Stores".
    typeInto(pane->searchField(), QStringLiteral(" "));
    ASSERT_TRUE(waitUntil([&] { return pane->searching() && waitForWorkers(); }, 3000));
    EXPECT_EQ(titles(pane).size(), 2);
    typeInto(pane->searchField(), QStringLiteral("POSTED"));
    // The blank search left the pane searching, so the wait is for the result to become empty.
    // Both the posted note and the draft must go.
    ASSERT_TRUE(waitUntil([&] { return pane->searching() && titles(pane).isEmpty() && waitForWorkers(); }, 3000))
        << "the note search does not match the status";
    typeInto(pane->searchField(), QString());
    ASSERT_TRUE(waitUntil([&] { return !pane->searching(); }, 3000));

    answerNextDialog(QStringLiteral("Yes"));
    menuEntry(draft, QStringLiteral("Delete"))->trigger();
    // Waits for the exact list that should remain, so neither an empty list during the reload nor
    // the old pair can pass.
    ASSERT_TRUE(waitUntil([&] { return titles(pane) == QStringList{QStringLiteral("Ravi Traders (CN-1)")} && waitForWorkers(); }));
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Are you sure you want to Delete Return DRAFT ?")));
}

// Runs download and print on a posted card of each list. Each kind has exactly one document, so
// the single card is the right one, and the cases differ only in file name, message and expected
// text.
TEST_F(DocumentListWidgetTest, PostedCardsSaveAndPrintTheirDocumentUnderTheListsFileName) {
    // Takes the place of the file picker, the print dialog and the desktop's viewer, and records
    // how they were called.
    PdfTestHooks hooks;
    addInvoice("SALE", "Asha Stores", "INV/25-26/7", "POSTED", Clock::now());
    addInvoice("PURCHASE", "Mill Supply", "PUR/25-26/2", "POSTED", Clock::now());
    addNote("CREDIT_NOTE", "Ravi Traders", "CRN/25-26/3", "POSTED");
    // `open` builds a new screen for each case, and `saved` makes the expected message from the
    // path, because the wording differs between invoices and notes.
    struct Case {
        std::function<DocumentListScreen*()> open;
        QString fileName;
        std::function<QString(const QString&)> saved;
        std::string number, party, title;
    };
    const auto invoiceSaved = [](const QString& path) { return "Invoice saved to: " + path; };
    // The file names come from the number with each slash turned into an underscore: INV/25-26/7
    // becomes INV_25-26_7. Invoices put the kind and an underscore in front, while notes put the
    // stored type there with nothing in between.
    const std::vector<Case> cases = {
        {[this] { return new InvoiceScreen(c_.company, QStringLiteral("SALE")); }, "Sale_Invoice_INV_25-26_7.pdf",
         invoiceSaved, "INV/25-26/7", "Asha Stores", "Sale Invoice"},
        {[this] { return new InvoiceScreen(c_.company, QStringLiteral("PURCHASE")); }, "Purchase_Invoice_PUR_25-26_2.pdf",
         invoiceSaved, "PUR/25-26/2", "Mill Supply", "Purchase Invoice"},
        {[this] { return new CreditDebitNoteScreen(c_.company, QStringLiteral("CREDIT_NOTE")); },
         "CREDIT_NOTECRN_25-26_3.pdf", [](const QString& path) { return "Credit Note Saved In " + path + " Path"; },
         "CRN/25-26/3", "Ravi Traders", "Credit Note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        DocumentListScreen* screen = openList(c.open());
        ASSERT_EQ(screen->pane()->cards().size(), 1);
        QWidget* card = screen->pane()->cards().front();
        const QString path = hooks.path(c.fileName);

        // A double click saves once.
        hooks.pickerCalls = hooks.printCalls = 0;
        auto* download = card->findChild<QToolButton*>(QStringLiteral("downloadButton"));
        QTest::mouseClick(download, Qt::LeftButton);
        // Sent with no wait in between, so it arrives while the first save is still under way and
        // must not open a second picker.
        QTest::mouseClick(download, Qt::LeftButton);
        // The file may exist before it is fully written; the button coming back marks the end of
        // the whole action.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(path) && waitForWorkers() && download->isEnabled(); }));
        EXPECT_EQ(hooks.pickerCalls, 1);
        EXPECT_EQ(hooks.pickerProposal, path);
        EXPECT_EQ(SnackBar::current(screen), c.saved(path));
        EXPECT_EQ(hooks.opened, QStringList{path});
        // The next case expects exactly one opened file, so this one's entry is cleared.
        hooks.opened.clear();
        // Reading the text needs a tool the machine may not have; without it only the file and the
        // messages are checked.
        if (PdfTestHooks::hasPdfToText()) {
            const std::string text = PdfTestHooks::pdfText(path);
            for (const std::string& shown : {c.number, c.party, c.title})
                EXPECT_NE(text.find(shown), std::string::npos) << shown << " not in:\n" << text;
        }

        // Printing writes to the same path, so the saved file has to go first. Otherwise the wait
        // below would be satisfied by the download.
        ASSERT_TRUE(QFile::remove(path));
        auto* print = card->findChild<QToolButton*>(QStringLiteral("printButton"));
        QTest::mouseClick(print, Qt::LeftButton);
        QTest::mouseClick(print, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(path) && waitForWorkers() && print->isEnabled(); }));
        EXPECT_EQ(hooks.printCalls, 1);
        if (PdfTestHooks::hasPdfToText()) { EXPECT_NE(PdfTestHooks::pdfText(path).find(c.number), std::string::npos); }
    }
}

TEST_F(DocumentListWidgetTest, ArrowsAndEnterWalkTheCardsFromTheSearchField) {
    addInvoice("SALE", "First Buyer", "INV-1", "POSTED", Clock::now());
    // Dated 1000 earlier, so the newest-first order makes First Buyer card 0 and this one card 1.
    addInvoice("SALE", "Second Buyer", "INV-2", "POSTED", Clock::now() - 1000);
    auto* screen = openList(new InvoiceScreen(c_.company, QStringLiteral("SALE")));
    DocumentListPane* pane = screen->pane();
    pane->searchField()->setFocus();
    QTest::keyClick(pane->searchField(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), pane->cards()[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), pane->cards()[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // Two steps up from card 1: the first reaches card 0, the second leaves the cards for the
    // search field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), pane->searchField());
    // Enter on a card opens it: the list gives way to the editor.
    QTest::keyClick(pane->searchField(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(qobject_cast<InvoiceScreen*>(window()->contentScreen()), nullptr);
}

// Checks the status rules as plain functions, with no window, database or clock behind them.
TEST(InvoiceListStateTest, PaymentChipFollowsWhatIsStillOwed) {
    struct Case {
        bool sale;
        std::int64_t outstanding;
        bool overdue;
        const char* returned;
        const char* expected;
    };
    const std::int64_t payable = 100000;
    // What is owed is positive on a sale and negative on a purchase. With 100000 payable, 60000
    // still owed on a sale is PARTIALLY PAID, and for a purchase the same state is -60000. Overdue
    // wins over unpaid and partly paid but not over a settled invoice, so 0 stays PAID. A balance
    // past zero is OVERPAID, one above the payable amount is Unknown, and a full return wins over
    // the balance.
    for (const Case& c : std::vector<Case>{{true, 100000, false, "No Return", "UNPAID"},
                                           {true, 100000, true, "No Return", "OVERDUE"},
                                           {true, 60000, false, "No Return", "PARTIALLY PAID"},
                                           {true, 60000, true, "No Return", "OVERDUE"},
                                           {true, 0, true, "No Return", "PAID"},
                                           {true, -500, false, "No Return", "OVERPAID"},
                                           {true, 150000, false, "No Return", "Unknown"},
                                           {false, -100000, false, "No Return", "UNPAID"},
                                           {false, -60000, false, "No Return", "PARTIALLY PAID"},
                                           {false, 500, false, "No Return", "OVERPAID"},
                                           {true, 100000, false, "Fully Returned", "Fully Returned"}}) {
        EXPECT_EQ(InvoiceListState::paymentStatus(c.sale, payable, c.outstanding, c.overdue, c.returned), c.expected)
            << c.sale << " " << c.outstanding << " " << c.overdue;
    }
    EXPECT_EQ(InvoiceListState::returnStatus(100000, 100000), "Fully Returned");
    // 40000 returned out of 100000 is a part; the case above returns the whole amount.
    EXPECT_EQ(InvoiceListState::returnStatus(40000, 100000), "Partially Returned");
    EXPECT_EQ(InvoiceListState::returnStatus(0, 0), "No Return") << "nothing returned is no return, even at zero";
}

}  // namespace
}  // namespace qv::test
