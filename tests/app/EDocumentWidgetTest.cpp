// The e-document actions of the invoice and note editors against the stand-in server's registry:
// an IRN generated, printed with its signed QR code and cancelled; an e-way bill generated through
// the transport dialog, re-routed, extended, viewed and cancelled; and a challan's e-way bill
// through the same controls fed by the challan's own transport.
#include "../services/SyncTestSupport.h"
#include "BillingMasters.h"
#include "PdfTestHooks.h"
#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"

#include "app/challans/AddChallanPanel.h"
#include "app/challans/ChallanTransportBox.h"
#include "app/common/SnackBar.h"
#include "app/documents/ItemEntryRow.h"
#include "app/edocuments/EDocumentBar.h"
#include "app/edocuments/ExtendValidityDialog.h"
#include "app/edocuments/GenerateEwbDialog.h"
#include "app/invoices/AddInvoicePanel.h"
#include "app/notes/AddNotePanel.h"
#include "app/preview/PdfPreviewDialog.h"
#include "app/search/ItemSearchSheet.h"
#include "app/search/PartySearchSheet.h"
#include "base/Clock.h"
#include "base/LocalTime.h"
#include "db/documents/ChallanRepo.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceRepo.h"
#include "services/edocuments/EinvoiceService.h"
#include "services/edocuments/EwayBillService.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/settings/SyncState.h"
#include "support/ExternalReader.h"
#include "support/FixedClock.h"
#include "support/JwsCheck.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace qv::test {
namespace {

// An hour in the clock's milliseconds. The tests step the clock with it: 19 hours take 10 December
// 22:00 to 17:00 on the 11th, and 24 hours reach the exact end of the IRN's cancellation window.
constexpr std::int64_t kEDocHourMs = 60LL * 60 * 1000;

// Each test starts from a signed-up company with one customer and one item under a clock that
// moves only when the test advances it. The tests drive the editors or dialogs by clicks and
// typing, wait for the workers, then compare button texts and snack bar messages with the rows in
// the local database. Because dialogs are modal, the helpers register what to do with a dialog
// before they run the action that opens it.
class EDocumentWidgetTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        // The company's years are opened at sign-up and its documents dated by the same clock;
        // 22:00 leaves the cancellation and extension windows of a one-day e-way bill overlapping
        // the next afternoon.
        Clock::install(&clock_);
        // The sign-up has to follow the clock's installation, or the company's years would be
        // opened around the real date while its documents are dated December 2026.
        c_ = ScreenTestSupport::signUp("edocs", "9100000231");
        // These fields are set on the fixture's own company object, which the tests hand to every
        // editor and service call. A seller in Delhi and a buyer in Maharashtra make each sale
        // interstate.
        c_.company.gstin = "07AAACQ1234F1ZW";
        c_.company.companyState = "Delhi";
        c_.company.pincode = "110001";
        ravi_ = BillingMasters::addParty(c_, {"Ravi Traders", "9811111111", "27ABCDE1234F1Z0", "Maharashtra", 100000000,
                                              "Customer", "411001"});
        bottle_ = BillingMasters::addItem(c_, {"Steel Bottle", "SB-1", 12345, "50", 1800, {}, {}, 0, "73239390"});
    }
    void TearDown() override {
        ScreenWindowTest::TearDown();
        // The installed clock is a member of the fixture, so the pointer has to be dropped before
        // the fixture is destroyed. The base class tears down first, still under the fixed time.
        Clock::install(nullptr);
    }

    // A sale of two bottles to Ravi, saved and posted through the invoice editor's state (call it
    // under ASSERT_NO_FATAL_FAILURE).
    void postSale(Invoice& sale) {
        InvoiceEditor invoice(c_.company, std::nullopt, "SALE", false, ScreenMode::create);
        invoice.load();
        invoice.core().bindBillParty(ravi_);
        invoice.core().pickItem(bottle_);
        invoice.core().row.qty = "2";
        // The picked item and its quantity sit in the entry row until this call turns them into a
        // line of the invoice, so it has to come before the save.
        ASSERT_TRUE(invoice.addOrUpdateItem({}).done);
        const EditorOutcome saved = invoice.saveInvoice({});
        ASSERT_TRUE(saved.done && saved.savedInvoice) << saved.error;
        // Posting works on a stored document, so a second editor is loaded from the saved invoice
        // in edit mode instead of reusing the one that created it.
        InvoiceEditor stored(c_.company, *saved.savedInvoice, "SALE", false, ScreenMode::edit);
        stored.load();
        const EditorOutcome posted = stored.markAsPosted("DRAFT", {});
        ASSERT_TRUE(posted.done) << posted.error;
        // The invoice returned by the save dates from before posting. Reading the row again gives
        // the caller the posted state, and a failed assertion further up leaves the caller's
        // invoice as it was.
        const auto row = AppDatabase::shared().queryOne("SELECT * FROM invoice WHERE doc_id = ?",
                                                        Json::array({saved.savedInvoice->docId}));
        ASSERT_TRUE(row.has_value());
        sale = Invoice::fromJson(*row);
    }

    // An outward challan of two bottles to Ravi by road, entered and saved through its editor.
    Challan savedChallan() {
        // The checks here are EXPECTs because an ASSERT cannot be used in a function that returns
        // a value. After a failure the result may be a blank challan, so the caller tests for an
        // empty docId.
        auto* editor = open(new AddChallanPanel(c_.company, std::nullopt, false, ScreenMode::create));
        EXPECT_TRUE(waitUntil([editor] { return !editor->isLoading(); }));
        EXPECT_TRUE(pickFirstFromSheet<PartySearchSheet>("Ravi", [editor] { editor->pickBillParty(); }));
        EXPECT_TRUE(pickFirstFromSheet<ItemSearchSheet>("Steel", [editor] { editor->pickItem(); }));
        typeInto(editor->itemRow()->qty(), "2");
        QTest::mouseClick(editor->itemRow()->addButton(), Qt::LeftButton);
        // While the editor is busy the condition is false at once; only when it is idle are the
        // workers waited for, so the transport is typed after the added line has settled.
        EXPECT_TRUE(waitUntil([editor] { return !editor->isBusy() && waitForWorkers(); }));
        typeInto(editor->transport()->distance(), "120");
        // The spaces around the number are deliberate: the e-way bill generated from this challan
        // is expected to hold plain MH12AB1234.
        typeInto(editor->transport()->vehicleNo(), " MH12AB1234 ");
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(waitForWorkers());
        // The query names no document, so this helper suits a test that has saved just one
        // challan.
        const auto row = AppDatabase::shared().queryOne("SELECT * FROM challan");
        EXPECT_TRUE(row.has_value()) << "the challan was not saved";
        return row ? Challan::fromJson(*row) : Challan{};
    }

    // The document's newest e-way bill as the company's other machine holds it after one sync.
    Json otherMachinesEwayBill(const std::string& docId) {
        // This machine's work must be finished before the switch, since what follows runs against
        // the other machine's storage until useThisMachine is called. The checks in between are
        // EXPECTs, so a failure still reaches the switch back.
        EXPECT_TRUE(waitForWorkers());
        other_.use();
        StorageService::addKey("user_token", c_.token);
        // The first call in a test finds no pull time and downloads everything; later calls sync
        // only what has changed. Calling this once before an e-way bill exists therefore makes the
        // later calls exercise the incremental path.
        if (SyncState::getLastPulledAt(c_.company.companyId) == 0) {
            SyncService().startFullDownload(c_.company.companyId);
        } else {
            const SyncResult result = SyncService().sync(c_.company.companyId);
            EXPECT_TRUE(result.isCompleted()) << result.reason();
        }
        SyncService::waitForBackgroundDownloads();
        // The row has to be read before switching back, while the repository still looks at the
        // other machine's database. With no e-way bill there, the caller gets a null Json.
        const auto row = ChallanRepo::loadEwaybill(docId, c_.company.companyId);
        useThisMachine();
        return row.value_or(Json());
    }

    // Opens the sale read-only, the mode in which the panel has its e-document controls; the same
    // sale opened for editing has none.
    AddInvoicePanel* viewSale(const Invoice& sale) {
        return open(new AddInvoicePanel(c_.company, sale, "SALE", true, ScreenMode::view));
    }

    // Runs `handle` on the next modal dialog, checking it is a `Dialog`, and waits for the work it
    // starts. The dialog may open at once or once the action's work is done.
    template <typename Dialog>
    void inNextDialog(std::function<void(Dialog*)> handle, std::function<void()> action) {
        // Set only if the dialog had the expected type. With a wrong type `handle` is skipped, the
        // wait below runs out and the failure names the dialog that was expected.
        bool ran = false;
        // The handler is registered before the action runs, because a modal dialog opened by the
        // action would block inside it and leave no chance to register one afterwards.
        whenModalShows(
            [&](QDialog* shown) {
                auto* dialog = qobject_cast<Dialog*>(shown);
                if (dialog != nullptr) handle(dialog);
                ran = dialog != nullptr;
                // Whatever the handler left open is closed, so that the modal loop ends and the
                // test goes on. Previews are closed this way, and so is an entry dialog whose last
                // click was refused.
                if (shown->isVisible()) shown->reject();
            },
            30000);
        action();
        EXPECT_TRUE(waitUntil([&] { return ran; }, 30000)) << "no " << Dialog::staticMetaObject.className();
        EXPECT_TRUE(waitForWorkers());
    }

    // Picks by the code stored with the entry, not by its label. An unknown code gives index -1,
    // which clears the choice, so a mistyped code shows up as a missing selection and not as an
    // error here.
    static void chooseCode(QDialog* dialog, const char* name, const QString& code) {
        auto* choice = dialog->findChild<QComboBox*>(name);
        choice->setCurrentIndex(choice->findData(code));
    }

    // Fires the action without opening the menu, so no popup is left in the way of the dialog that
    // follows. The text must match exactly, and a missing entry fails the test instead of passing
    // silently.
    static void triggerMenu(EDocumentBar* bar, const QString& entry) {
        for (QAction* action : bar->ewbMenuButton()->menu()->actions()) {
            if (action->text() == entry) return action->trigger();
        }
        ADD_FAILURE() << "no menu entry " << entry.toStdString();
    }

    struct Question {
        QString text;
        QString focused;  // the button that has the focus as the question shows
    };

    // Runs `ask`, which asks whether to cancel, and answers with the button `answer`; a picture of
    // the question is saved as `shot` when given.
    static Question answerCancelQuestion(const QString& answer, const std::function<void()>& ask,
                                         const QString& shot = {}) {
        Question question;
        whenModalShows([&](QDialog* dialog) {
            // Every label's text is taken with a newline after it, so a title and a message read
            // as "Title\nMessage\n"; the tests compare that whole string, which also catches an
            // extra label.
            for (QLabel* label : dialog->findChildren<QLabel*>()) question.text += label->text() + "\n";
            if (auto* button = qobject_cast<QAbstractButton*>(dialog->focusWidget())) question.focused = button->text();
            if (!shot.isEmpty()) screenshotOverWindow(dialog, shot);
            // If the button is missing the dialog is rejected, since an unanswered question would
            // hold `ask` in its modal loop for good.
            if (!clickButton(dialog, answer)) dialog->reject();
        });
        ask();
        EXPECT_TRUE(waitForWorkers());
        return question;
    }

    // Lists the entries in menu order, and the tests compare the whole list, so adding, renaming
    // or moving an entry means changing them too.
    static QStringList menuEntries(EDocumentBar* bar) {
        QStringList entries;
        for (QAction* action : bar->ewbMenuButton()->menu()->actions()) entries << action->text();
        return entries;
    }

    // The preview's PDF, once drawn.
    static QByteArray previewBytes(QDialog* dialog) {
        auto* preview = qobject_cast<PdfPreviewDialog*>(dialog);
        // Drawing goes on after the dialog shows, so the bytes are taken only once it has ended.
        // This has to happen inside the dialog's handler, because inNextDialog closes the preview
        // right after it.
        EXPECT_TRUE(waitUntil([preview] { return !preview->rendering(); }, 10000));
        return preview->shownBytes();
    }

    // The first page of `pdf` as a picture, for the screenshots.
    static void screenshotPdf(const QByteArray& pdf, const QString& name) {
        const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
        // Without a screenshot directory nothing is written, so an ordinary run skips the drawing
        // altogether.
        if (dir.isEmpty()) return;
        QTemporaryDir temp;
        const QString file = temp.filePath("doc.pdf");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(pdf);
        // Closing flushes the file, so the reader opened next finds all of it. The document is
        // declared after the temporary directory and is therefore destroyed first, before its file
        // is removed.
        out.close();
        QPdfDocument document;
        document.load(file);
        document.render(0, QSize(1240, 1754)).save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }

    // What zbarimg reads from the QR codes of the PDF's first page, drawn at 400 dpi.
    static QString decodedQr(const QByteArray& pdf) {
        QTemporaryDir temp;
        QFile out(temp.filePath("doc.pdf"));
        out.open(QIODevice::WriteOnly);
        out.write(pdf);
        out.close();
        QProcess render;
        render.start("pdftoppm", {"-r", "400", "-f", "1", "-l", "1", "-png", temp.filePath("doc.pdf"), temp.filePath("page")});
        render.waitForFinished(60000);
        // The page number in pdftoppm's file name is padded according to the document's page
        // count, as in page-1.png or page-01.png, hence the pattern. If no picture was made the
        // result is empty and the caller's comparison fails.
        const QStringList pages = QDir(temp.path()).entryList({"page*.png"});
        if (pages.isEmpty()) return {};
        QProcess scan;
        // The raw mode prints the content without the code type in front, and all types are
        // switched off before QR is switched on, so a barcode on the page cannot add to the
        // output. The trim removes the newline zbarimg ends with.
        scan.start("zbarimg", {"--raw", "-q", "-Sdisable", "-Sqrcode.enable", temp.filePath(pages.first())});
        scan.waitForFinished(60000);
        return QString::fromUtf8(scan.readAllStandardOutput()).trimmed();
    }

    SyncMachine other_{"DESKTOP-B"};
    FixedClock clock_{LocalTime::at(2026, 12, 10, 22, 0)};
    SignedUpCompany c_;
    Party ravi_;
    Item bottle_;
    PdfTestHooks hooks_;
};

// Two sales are needed: the first IRN is cancelled inside its window, while the second is left to
// outlive it.
TEST_F(EDocumentWidgetTest, AnIrnIsGeneratedPrintedWithItsSignedQrAndCancelledOnlyWithinTheDay) {
    Invoice first, second;
    ASSERT_NO_FATAL_FAILURE(postSale(first));
    ASSERT_NO_FATAL_FAILURE(postSale(second));
    AddInvoicePanel* editor = viewSale(first);
    EDocumentBar* bar = editor->eDocuments();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(editor->saveButton(), nullptr);
    EXPECT_EQ(bar->irnButton()->text(), "Generate E-Invoice");
    EXPECT_EQ(bar->generateEwbButton()->text(), "Generate E-Way Bill");
    screenshot(editor, "AddInvoicePanel-edocuments");

    // A double click starts one registration; the preview opens once the rows are reloaded.
    QByteArray pdf;
    inNextDialog<PdfPreviewDialog>([&](PdfPreviewDialog* dialog) { pdf = previewBytes(dialog); },
                                   [&] {
                                       QTest::mouseClick(bar->irnButton(), Qt::LeftButton);
                                       QTest::mouseClick(bar->irnButton(), Qt::LeftButton);
                                   });
    const auto row = InvoiceRepo::loadEinvoice(first.docId, c_.company.companyId);
    ASSERT_TRUE(row.has_value());
    // This counts the whole table, which works because the second sale is registered only further
    // down; it shows that the two clicks made one row.
    EXPECT_EQ(AppDatabase::shared().queryOne("SELECT COUNT(*) AS n FROM einvoice")->value("n", 0), 1);
    EXPECT_EQ(bar->irnButton()->text(), "Cancel E-Invoice");
    EXPECT_TRUE(bar->irnButton()->isEnabled());
    ASSERT_FALSE(pdf.isEmpty());
    screenshotPdf(pdf, "InvoicePdf-irn");
    // The checks that read the PDF depend on programs that may not be installed; without them
    // those checks are skipped and the rest of the test still runs.
    if (PdfTestHooks::hasPdfToText()) {
        const std::string text = hooks_.pdfText(pdf);
        EXPECT_NE(text.find(row->value("irn", "")), std::string::npos) << text;
        EXPECT_NE(text.find(row->value("ack_no", "")), std::string::npos) << text;
    }
    if (ExternalReader::hasProgram("pdftoppm") && ExternalReader::hasProgram("zbarimg")) {
        const QString decoded = decodedQr(pdf);
        // Equality shows that the printed code is complete and can be read back. The signature
        // check then shows that the content was signed with the key belonging to the server's
        // public key.
        EXPECT_EQ(decoded.toStdString(), row->value("signed_qr_code", ""));
        EXPECT_TRUE(JwsCheck::verifies(decoded.toStdString(), server().qrPublicKeyPem()));
    }

    // A cancellation cannot be undone, so it is asked first, the answer that keeps the IRN focused.
    const auto clickCancel = [&] { QTest::mouseClick(bar->irnButton(), Qt::LeftButton); };
    // On this question "Cancel" is the answer that keeps the IRN, and "Cancel E-Invoice" the one
    // that cancels it. The first round must leave both the row and the button as they were.
    const Question kept = answerCancelQuestion("Cancel", clickCancel, "CancelEInvoiceQuestion");
    EXPECT_EQ(kept.text.toStdString(),
              "Cancel E-Invoice\nCancel the e-invoice of " + *first.docNumber + "? This cannot be undone.\n");
    EXPECT_EQ(kept.focused, "Cancel");
    EXPECT_EQ(InvoiceRepo::loadEinvoice(first.docId, c_.company.companyId)->value("status", ""), "GENERATED");
    EXPECT_EQ(bar->irnButton()->text(), "Cancel E-Invoice");
    answerCancelQuestion("Cancel E-Invoice", clickCancel);
    EXPECT_EQ(SnackBar::current(editor), "E-Invoice Cancelled Successfully");
    EXPECT_EQ(bar->irnButton()->text(), "IRN Cancelled");
    EXPECT_FALSE(bar->irnButton()->isEnabled());

    // The second sale's IRN, a day later, can no longer be cancelled, on screen or by the service.
    ASSERT_TRUE(EinvoiceService::generateIRN(c_.company, "INV", second.toJson(), DocumentLines::getLineItems(second.docId, "SALE", c_.company.companyId)).ok());
    clock_.advance(24 * kEDocHourMs);
    // The window is shut at exactly 24 hours, not only after them. The sale is opened in a new
    // panel, since the earlier bar belongs to the first sale.
    bar = viewSale(second)->eDocuments();
    EXPECT_EQ(bar->irnButton()->text(), "Cancel Expired");
    EXPECT_FALSE(bar->irnButton()->isEnabled());
    EXPECT_EQ(EinvoiceService::cancelIRN(c_.company, *InvoiceRepo::loadEinvoice(second.docId, c_.company.companyId)).message,
              "IRN can be cancelled only within 24 hours");
}

TEST_F(EDocumentWidgetTest, AnEwayBillIsGeneratedReroutedExtendedViewedAndCancelledFromTheEditor) {
    Invoice sale;
    ASSERT_NO_FATAL_FAILURE(postSale(sale));
    // Registered first, so the printed sale carries its IRN block above the e-way bill rows.
    ASSERT_TRUE(EinvoiceService::generateIRN(c_.company, "INV", sale.toJson(),
                                             DocumentLines::getLineItems(sale.docId, "SALE", c_.company.companyId))
                    .ok());
    AddInvoicePanel* editor = viewSale(sale);
    EDocumentBar* bar = editor->eDocuments();

    // Closing the dialog sends nothing; a refused entry keeps it open with the reason.
    inNextDialog<QDialog>([](QDialog* dialog) { dialog->reject(); },
                          [&] { QTest::mouseClick(bar->generateEwbButton(), Qt::LeftButton); });
    // No row at all may exist yet, so the row found after the next dialog comes from that dialog.
    EXPECT_FALSE(ChallanRepo::loadEwaybill(sale.docId, c_.company.companyId).has_value());
    inNextDialog<QDialog>(
        [&](QDialog* dialog) {
            EXPECT_EQ(dialog->findChild<QLabel*>("transportTitle")->text(), "Generate E-Way Bill");
            typeInto(dialog->findChild<QLineEdit*>("distance"), "120");
            typeInto(dialog->findChild<QLineEdit*>("vehicleNo"), " mh12ab1234 ");
            // The first click is refused because a vehicle was given without its type. The entries
            // survive the refusal, so adding the type is enough for the second click to succeed.
            clickButton(dialog, "Generate E-Way Bill");
            EXPECT_EQ(dialog->findChild<QLabel*>("transportMessage")->text(), "Vehicle type is required");
            chooseCode(dialog, "vehicleType", "R");
            screenshot(dialog, "GenerateEwbDialog");
            clickButton(dialog, "Generate E-Way Bill");
        },
        [&] { QTest::mouseClick(bar->generateEwbButton(), Qt::LeftButton); });
    auto stored = ChallanRepo::loadEwaybill(sale.docId, c_.company.companyId);
    ASSERT_TRUE(stored.has_value());
    // The number typed in small letters with spaces around it is stored trimmed and in capitals.
    EXPECT_EQ(stored->value("vehicle_no", ""), "MH12AB1234");
    EXPECT_EQ(stored->value("distance_km", 0), 120);
    EXPECT_EQ(menuEntries(bar),
              (QStringList{"Cancel E-Way Bill", "Extend Validity", "Update Transport", "View E-Way Bill"}));
    QMenu* menu = bar->ewbMenuButton()->menu();
    // A popup returns at once, so the pictures can be taken while the menu is open. It is hidden
    // again before the next dialog is opened.
    menu->popup(bar->ewbMenuButton()->mapToGlobal(QPoint(0, bar->ewbMenuButton()->height())));
    screenshot(menu, "EwayBillActionsMenu");
    screenshot(editor, "AddInvoicePanel-ewaybill");
    menu->hide();

    inNextDialog<QDialog>(
        [&](QDialog* dialog) {
            EXPECT_EQ(dialog->findChild<QLabel*>("transportTitle")->text(), "Update Transport");
            typeInto(dialog->findChild<QLineEdit*>("distance"), "120");
            // Going over to the transporter and back checks that the detour does not spoil the
            // entry: the bill must end up with the vehicle typed after the return.
            dialog->findChild<QRadioButton*>("transporter")->click();
            typeInto(dialog->findChild<QLineEdit*>("transporterId"), "27AAPFU0939F1ZV");
            dialog->findChild<QRadioButton*>("ownVehicle")->click();
            typeInto(dialog->findChild<QLineEdit*>("vehicleNo"), "DL01CD5678");
            chooseCode(dialog, "vehicleType", "R");
            screenshot(dialog, "UpdateTransportDialog");
            clickButton(dialog, "Update Transport");
        },
        [&] { triggerMenu(bar, "Update Transport"); });
    EXPECT_EQ(ChallanRepo::loadEwaybill(sale.docId, c_.company.companyId)->value("vehicle_no", ""), "DL01CD5678");

    // Next afternoon, inside the extension window; the new validity arrives with the next sync.
    clock_.advance(19 * kEDocHourMs);
    inNextDialog<QDialog>(
        [&](QDialog* dialog) {
            // The extension is first asked for without a distance, to see the refusal in the open
            // dialog; the same dialog is then completed and sent.
            clickButton(dialog, "Extend Validity");
            EXPECT_EQ(dialog->findChild<QLabel*>("transportMessage")->text(), "Distance must be greater than 0");
            typeInto(dialog->findChild<QLineEdit*>("remainingDistance"), "300");
            chooseCode(dialog, "consignmentStatus", "T");
            screenshot(dialog, "ExtendValidityDialog");
            clickButton(dialog, "Extend Validity");
        },
        [&] { triggerMenu(bar, "Extend Validity"); });
    EXPECT_EQ(SnackBar::current(editor), "E-Way Bill Validity Extended");

    QByteArray pdf;
    inNextDialog<PdfPreviewDialog>([&](PdfPreviewDialog* dialog) { pdf = previewBytes(dialog); },
                                   [&] { triggerMenu(bar, "View E-Way Bill"); });
    screenshotPdf(pdf, "InvoicePdf-irn-ewaybill");
    if (PdfTestHooks::hasPdfToText()) {
        const std::string text = hooks_.pdfText(pdf);
        EXPECT_NE(text.find(InvoiceRepo::loadEinvoice(sale.docId, c_.company.companyId)->value("irn", "")),
                  std::string::npos)
            << text;
        // `stored` was read before the transport update, so this also checks that re-routing kept
        // the bill's number while the printed vehicle became the new one.
        EXPECT_NE(text.find(stored->value("ewaybill_no", "")), std::string::npos) << text;
        EXPECT_NE(text.find("DL01CD5678"), std::string::npos) << text;
    }

    // Only 19 hours have passed since the bill was generated, so it can still be cancelled even
    // though it has been extended.
    const auto chooseCancel = [&] { triggerMenu(bar, "Cancel E-Way Bill"); };
    const Question kept = answerCancelQuestion("Cancel", chooseCancel, "CancelEwayBillQuestion");
    EXPECT_EQ(kept.text.toStdString(),
              "Cancel E-Way Bill\nCancel the e-way bill of " + *sale.docNumber + "? This cannot be undone.\n");
    EXPECT_EQ(kept.focused, "Cancel");
    EXPECT_EQ(ChallanRepo::loadEwaybill(sale.docId, c_.company.companyId)->value("status", ""), "GENERATED");
    answerCancelQuestion("Cancel E-Way Bill", chooseCancel);
    EXPECT_EQ(SnackBar::current(editor), "E-Way Bill Cancelled Successfully");
    EXPECT_EQ(ChallanRepo::loadEwaybill(sale.docId, c_.company.companyId)->value("status", ""), "CANCELLED");
    // A cancelled bill does not end the matter for the document: the generate button comes back,
    // offering a fresh one.
    EXPECT_EQ(bar->generateEwbButton()->text(), "Generate Fresh E-Way Bill");
    EXPECT_TRUE(bar->generateEwbButton()->isVisible());
}

// After each change of the bill the other machine is synced and its copy compared, so the test
// covers the way through the server as well as the local row.
TEST_F(EDocumentWidgetTest, AChallansEwayBillGoesThroughEveryActionAndEachStatusReachesTheOtherMachine) {
    const Challan challan = savedChallan();
    ASSERT_FALSE(challan.docId.empty());
    // Besides showing that no bill exists yet, this call makes the other machine's full download,
    // so the later ones are incremental syncs.
    EXPECT_TRUE(otherMachinesEwayBill(challan.docId).is_null());
    auto* editor = open(new AddChallanPanel(c_.company, challan, true, ScreenMode::view));
    ASSERT_TRUE(waitUntil([editor] { return !editor->isLoading(); }));
    EDocumentBar* bar = editor->eDocuments();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(editor->saveButton(), nullptr);
    // A challan is given no e-invoice, so its bar has no IRN button at all, not merely a disabled
    // one.
    EXPECT_EQ(bar->irnButton(), nullptr);

    // Generated at once from the challan's own transport section, no dialog asked.
    QTest::mouseClick(bar->generateEwbButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(SnackBar::current(editor), "E-Way Bill Generated Successfully");
    const auto generated = ChallanRepo::loadEwaybill(challan.docId, c_.company.companyId);
    ASSERT_TRUE(generated.has_value());
    EXPECT_EQ(generated->value("doc_type", ""), "CHL");
    EXPECT_EQ(generated->value("movement_reason", ""), "TRANSFER");
    EXPECT_EQ(generated->value("vehicle_no", ""), "MH12AB1234");
    EXPECT_EQ(generated->value("distance_km", 0), 120);
    EXPECT_EQ(menuEntries(bar),
              (QStringList{"Cancel E-Way Bill", "Extend Validity", "Update Transport", "View E-Way Bill"}));
    screenshot(window(), "AddChallanPanel-ewaybill");
    Json seen = otherMachinesEwayBill(challan.docId);
    EXPECT_EQ(seen.value("status", ""), "GENERATED");
    EXPECT_EQ(seen.value("ewaybill_no", ""), generated->value("ewaybill_no", ""));

    // The clock stands still by itself. Without this minute the update would fall in the same
    // instant as the sync the other machine has just made.
    clock_.advance(60 * 1000);
    inNextDialog<QDialog>(
        [&](QDialog* dialog) {
            EXPECT_EQ(dialog->findChild<QLabel*>("transportTitle")->text(), "Update Transport");
            typeInto(dialog->findChild<QLineEdit*>("distance"), "120");
            typeInto(dialog->findChild<QLineEdit*>("vehicleNo"), "DL01CD5678");
            chooseCode(dialog, "vehicleType", "R");
            clickButton(dialog, "Update Transport");
        },
        [&] { triggerMenu(bar, "Update Transport"); });
    EXPECT_EQ(SnackBar::current(editor), "Vehicle Updated Successfully");
    seen = otherMachinesEwayBill(challan.docId);
    EXPECT_EQ(seen.value("vehicle_no", ""), "DL01CD5678");
    EXPECT_EQ(seen.value("status", ""), "GENERATED");

    // Next afternoon, inside the extension window; the new validity comes back only through sync.
    clock_.advance(19 * kEDocHourMs);
    inNextDialog<QDialog>(
        [&](QDialog* dialog) {
            typeInto(dialog->findChild<QLineEdit*>("remainingDistance"), "300");
            clickButton(dialog, "Extend Validity");
        },
        [&] { triggerMenu(bar, "Extend Validity"); });
    EXPECT_EQ(SnackBar::current(editor), "E-Way Bill Validity Extended");
    seen = otherMachinesEwayBill(challan.docId);
    // `generated` still holds the validity from before the extension, so the other machine's later
    // value can only have come through the sync.
    EXPECT_GT(seen.value("valid_upto", std::int64_t{0}), generated->value("valid_upto", std::int64_t{0}));

    // "View E-Way Bill" previews the challan with its e-way bill rows.
    QByteArray pdf;
    inNextDialog<PdfPreviewDialog>([&](PdfPreviewDialog* dialog) { pdf = previewBytes(dialog); },
                                   [&] { triggerMenu(bar, "View E-Way Bill"); });
    if (PdfTestHooks::hasPdfToText()) {
        const std::string text = hooks_.pdfText(pdf);
        EXPECT_NE(text.find(generated->value("ewaybill_no", "")), std::string::npos) << text;
        EXPECT_NE(text.find("DL01CD5678"), std::string::npos) << text;
    }

    clock_.advance(60 * 1000);
    // By now 19 hours and two minutes have passed since the bill was generated, still inside the
    // day allowed for cancelling.
    answerCancelQuestion("Cancel E-Way Bill", [&] { triggerMenu(bar, "Cancel E-Way Bill"); });
    EXPECT_EQ(SnackBar::current(editor), "E-Way Bill Cancelled Successfully");
    EXPECT_EQ(bar->generateEwbButton()->text(), "Generate Fresh E-Way Bill");
    EXPECT_EQ(otherMachinesEwayBill(challan.docId).value("status", ""), "CANCELLED");
}

// Each case fills the dialog so that one refusal shows, makes a change that does not cure it, then
// makes the one that does. The message must outlast the first and vanish with the second, without
// another click on the button.
TEST_F(EDocumentWidgetTest, ATransportRefusalStaysWhileItHoldsAndGoesOnceTheEntryIsMended) {
    using Step = std::function<void(QDialog*)>;
    // The returned step copies the two pointers, which is sound because the table passes string
    // literals that live as long as the program.
    const auto type = [](const char* field, const char* text) -> Step {
        return [=](QDialog* dialog) { typeInto(dialog->findChild<QLineEdit*>(field), text); };
    };
    // Keys are added to what the field holds, where `type` replaces it: appending "0" to a
    // distance of 80 gives 800, which is still a valid distance and so leaves the refusal about
    // something else standing.
    const auto append = [](const char* field, const char* text) -> Step {
        return [=](QDialog* dialog) { QTest::keyClicks(dialog->findChild<QLineEdit*>(field), text); };
    };
    struct Case {
        const char* name;
        Step fill;
        const char* refusal;
        Step unrelated;  // a change that leaves the refusal standing
        Step mend;
        const char* line = "transportMessage";  // where the refusal shows
    };
    // The cases also fix the order of the checks. With a vehicle but neither distance nor type,
    // the distance is refused first; with no vehicle and no transporter, that is refused and not
    // the missing type. Mending the first case leaves the type missing, yet the message goes: the
    // next refusal waits for the next click.
    const std::vector<Case> cases = {
        {"no distance", type("vehicleNo", "MH12AB1234"), "Distance must be greater than 0", append("vehicleNo", "9"),
         type("distance", "80")},
        {"no vehicle type",
         [&](QDialog* dialog) {
             type("distance", "80")(dialog);
             type("vehicleNo", "MH12AB1234")(dialog);
         },
         "Vehicle type is required", append("distance", "0"),
         [](QDialog* dialog) { chooseCode(dialog, "vehicleType", "R"); }},
        {"neither vehicle nor transporter", type("distance", "80"), "Either Vehicle No or Transporter ID is required",
         append("distance", "0"),
         [](QDialog* dialog) {
             dialog->findChild<QRadioButton*>("transporter")->click();
             typeInto(dialog->findChild<QLineEdit*>("transporterId"), "27AAPFU0939F1ZV");
         }},
        {"a vehicle number that is no number",
         [&](QDialog* dialog) {
             type("distance", "80")(dialog);
             chooseCode(dialog, "vehicleType", "R");
             type("vehicleNo", "abc")(dialog);
         },
         "Enter a valid vehicle number", append("distance", "0"), type("vehicleNo", "mh12ab1234"), "vehicleNoMessage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh dialog, so no entry or message carries over. It is shown, not
        // executed, which lets the steps run straight on in the test.
        GenerateEwbDialog dialog(false, window());
        dialog.show();
        auto* message = dialog.findChild<QLabel*>(c.line);
        c.fill(&dialog);
        ASSERT_TRUE(clickButton(&dialog, "Generate E-Way Bill"));
        EXPECT_EQ(message->text(), c.refusal);
        c.unrelated(&dialog);
        EXPECT_FALSE(message->isHidden()) << "the refusal still holds";
        EXPECT_EQ(message->text(), c.refusal);
        c.mend(&dialog);
        EXPECT_TRUE(message->isHidden());
        EXPECT_TRUE(dialog.isVisible()) << "mending accepts nothing by itself";
    }
}

TEST_F(EDocumentWidgetTest, TheExtensionsDistanceRefusalGoesOnceADistanceIsTyped) {
    ExtendValidityDialog dialog(window());
    dialog.show();
    auto* message = dialog.findChild<QLabel*>("transportMessage");
    ASSERT_TRUE(clickButton(&dialog, "Extend Validity"));
    EXPECT_EQ(message->text(), "Distance must be greater than 0");
    EXPECT_FALSE(message->isHidden());
    // Typing alone does not clear the message; the new value must pass the check. Zero fails the
    // same rule as an empty field, and 120 then passes it.
    typeInto(dialog.findChild<QLineEdit*>("remainingDistance"), "0");
    EXPECT_FALSE(message->isHidden()) << "zero still earns the refusal";
    typeInto(dialog.findChild<QLineEdit*>("remainingDistance"), "120");
    EXPECT_TRUE(message->isHidden());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(EDocumentWidgetTest, TheControlsShowForPostedSalesAndNotesViewedAndServeAChallansOwnTransport) {
    Invoice sale;
    ASSERT_NO_FATAL_FAILURE(postSale(sale));
    EXPECT_NE(viewSale(sale)->eDocuments(), nullptr);
    EXPECT_EQ(open(new AddInvoicePanel(c_.company, sale, "SALE", false, ScreenMode::edit))->eDocuments(), nullptr);
    // Only the type differs from the posted sale that does get the controls, so the missing bar is
    // due to the document being a purchase.
    Invoice purchase = sale;
    purchase.docType = "PURCHASE";
    EXPECT_EQ(open(new AddInvoicePanel(c_.company, purchase, "PURCHASE", true, ScreenMode::view))->eDocuments(), nullptr);

    // A challan's controls: only the e-way bill area, and its transport comes from the challan's form.
    const Json challan{{"doc_id", "challan-1"},      {"doc_number", "DC/0001"},         {"doc_date", clock_.nowMs()},
                       {"status", "POSTED"},         {"supply_type", "OUTWARD"},         {"purpose", "TRANSFER"},
                       {"party_gstin", "27ABCDE1234F1Z0"}, {"party_name", "Ravi Traders"}, {"party_state", "Maharashtra"},
                       {"ship_party_address", "Pune"}, {"ship_party_pincode", "411001"}, {"taxable_amount_paise", 24690},
                       {"igst_paise", 4444},         {"payable_amount_paise", 29134}};
    // The sale's lines serve as the challan's. Two bottles at 12345 paise make the taxable 24690
    // given above, and 24690 + 4444 gives the payable 29134.
    std::vector<LineItem> lines = DocumentLines::getLineItems(sale.docId, "SALE", c_.company.companyId);
    TransportInput road;
    road.transDistance = 1450;
    road.vehicleNo = "DL01CD5678";
    road.vehicleType = "R";
    // The callbacks refer to this test's local variables, while the window that owns the bar
    // outlives them. That is why the bar is deleted at the end of the test and not left to the
    // window.
    auto* bar = new EDocumentBar({c_.company, [&] { return challan; }, [&] { return lines; }, "",
                                  EwayBillService::forChallan("OUTWARD"), [] {}, [&] { return road; }},
                                 window());
    bar->show();
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(bar->irnButton(), nullptr);
    QTest::mouseClick(bar->generateEwbButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForWorkers());
    // This challan was never saved here; the bill is stored under the doc_id found in the JSON the
    // callback returned.
    const auto row = ChallanRepo::loadEwaybill("challan-1", c_.company.companyId);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("doc_type", ""), "CHL");
    EXPECT_EQ(row->value("movement_reason", ""), "TRANSFER");
    // The bill is generated on 10 December, so its first day ends with the 11th and its eighth
    // with the 18th. Midnight of the 19th less one millisecond is the last instant of that day.
    EXPECT_EQ(row->value("valid_upto", std::int64_t{0}),
              LocalTime::at(2026, 12, 19) - 1);  // eight days for 1450 km, to the end of the eighth
    EXPECT_EQ(bar->state().ewbArea(), EDocumentBarState::EwbArea::Menu);
    delete bar;
}

}  // namespace
}  // namespace qv::test
