// The invoice and note editors' preview, print and download, driven through the editors themselves
// on generated books, and the pieces of the preview the editors cannot reach.
#include "AppTestBase.h"
#include "PdfTestHooks.h"
#include "app/common/SnackBar.h"
#include "app/documents/PartyBlock.h"
#include "app/invoices/AddInvoicePanel.h"
#include "app/notes/AddNotePanel.h"
#include "app/preview/PdfEditorButtons.h"
#include "app/preview/PdfFileNames.h"
#include "app/preview/PdfPreviewDialog.h"
#include "app/preview/PdfPreviewState.h"
#include "app/share/WhatsAppLauncherButton.h"
#include "base/AppError.h"
#include "base/Clock.h"
#include "books/SyntheticBooks.h"
#include "db/TestDatabase.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/InvoiceRepo.h"
#include "db/masters/PartyRepo.h"
#include "domain/CommonUtil.h"
#include "domain/TransactionType.h"

#include <QFile>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

#include <optional>

namespace qv::test {
namespace {

// Opaque red as alpha, red, green and blue: 244, 67 and 54. The editor's state must hold it once
// the red swatch has been clicked, and the printed title band must match it.
constexpr std::uint32_t kPdfActionsRed = 0xFFF44336u;

// Fixture for the editors' PDF actions. Generating books is done once and shared by all the tests,
// while each test opens its own editors and gets its own dialog hooks. Rows a test adds stay in
// the books for the tests after it, so such rows must not change what the `posted...` helpers
// pick.
class DocumentPdfActionsTest : public AppTestBase {
protected:
    // Owns the database for the whole suite; the summary and company below are plain values read
    // from it.
    static inline std::unique_ptr<TestDatabase> files;
    static inline BooksSummary summary;
    static inline Company company;

    // The order matters: the application first, then the database, then the books written into it,
    // and only then the company row and its settings, which are read back from those books.
    static void SetUpTestSuite() {
        testApp();
        files = std::make_unique<TestDatabase>();
        summary = SyntheticBooks(20250402).generate(30);
        company = Company::fromJson(
            files->db().query("SELECT * FROM company WHERE company_id = ?", Json::array({summary.companyId})).at(0));
        ConfigService::instance().loadAllConfigs(company.companyId);
    }
    // Closes the database at the end of the suite. Left to the static pointer, it would live until
    // the program exits.
    static void TearDownTestSuite() { files.reset(); }

    // The books live for the whole suite, so neither the base's per-test data folder and server
    // nor its teardown are wanted here.
    void SetUp() override {}
    // Work started by the editor has to finish before the editor is deleted and before the next
    // test begins, since all of them use the same books.
    void TearDown() override {
        waitForWorkers();
        editor_.reset();
    }

    // One document opened in its editor, with what its PDF and file must show.
    struct Opened {
        QString label;      // "Invoice", "Credit Note"
        QString docType;    // "SALE", "CREDIT_NOTE"
        QString fileName;   // the name proposed for the file
        QString saveTitle;  // the save dialog's title
        // The number and party are looked for in the PDF's text; the id ties an e-invoice row to
        // the document.
        std::string number, party, docId;
    };

    // Takes the first posted invoice of this type that has a number, from the first page of the
    // list only. Callers may therefore read `docNumber` without checking it. If none is found it
    // throws, naming the generated books, so the test fails here and not later on an empty
    // document.
    static Invoice postedInvoice(const std::string& docType = "SALE") {
        for (const Invoice& invoice : InvoiceRepo::getAllByOffset(docType, summary.fyId, company.companyId, 0)) {
            if (invoice.status == "POSTED" && invoice.docNumber) return invoice;
        }
        throw AppError("no posted " + docType + " in " + summary.line());
    }

    static Invoice postedSale() { return postedInvoice("SALE"); }

    // Looks up the walk-in customer by mobile, name and kind. Two helpers below depend on that
    // customer being in the books, so a missing one throws.
    static Party cashCustomer() {
        const auto cash = PartyRepo::getCustomerByMobileOrGstOrName("9999999999", "", "Cash Customer", "Customer",
                                                                    company.companyId);
        if (!cash) throw AppError("no cash customer in " + summary.line());
        return *cash;
    }

    // A sale to the cash customer, saved and numbered but not posted.
    static Invoice cashDraftSale() {
        // Starts from a posted sale to inherit its number, items and totals. Only this copy is
        // changed: the stored invoice stays posted.
        Invoice draft = postedSale();
        draft.status = "DRAFT";
        draft.partyId = cashCustomer().partyId;
        draft.partyName = cashCustomer().partyName;
        return draft;
    }

    // The counterpart of `postedInvoice` for credit notes, with the same promise that the number
    // is set.
    static CreditDebitNote postedCreditNote() {
        for (const auto& note : CreditDebitNoteRepo::getAllByOffset("CREDIT_NOTE", summary.fyId, company.companyId, 0)) {
            if (note.status == "POSTED" && note.docNumber) return note;
        }
        throw AppError("no posted credit note in " + summary.line());
    }

    // The editor as the lists open it (view mode is read-only), shown and loaded.
    QWidget* show(QWidget* editor) {
        // Takes ownership and deletes the editor shown before. Buttons and dialogs found in the
        // earlier editor must not be used after this call.
        editor_.reset(editor);
        editor->resize(1100, 760);
        editor->show();
        EXPECT_TRUE(waitForWorkers());
        return editor;
    }

    // Opens a stored invoice read-only and returns what its preview, file and PDF must show. The
    // expected file name comes from the same function that the file name test checks separately
    // against fixed texts.
    Opened openInvoice(const std::string& docType, const QString& label) {
        const Invoice invoice = postedInvoice(docType);
        const QString type = QString::fromStdString(docType);
        show(new AddInvoicePanel(company, invoice, type, true, ScreenMode::view));
        return {label, type, PdfFileNames::invoiceEditor(type, QString::fromStdString(*invoice.docNumber)),
                "Save Invoice", *invoice.docNumber, invoice.partyName, invoice.docId};
    }

    Opened openSale() { return openInvoice("SALE", "Invoice"); }

    // The same for a credit note; its label and the save dialog's title are worded differently
    // from an invoice's.
    Opened openCreditNote() {
        const CreditDebitNote note = postedCreditNote();
        show(new AddNotePanel(company, note, "CREDIT_NOTE", true, ScreenMode::view));
        return {"Credit Note", "CREDIT_NOTE",
                PdfFileNames::noteEditor("CREDIT_NOTE", QString::fromStdString(*note.docNumber)), "Save Credit Note",
                *note.docNumber, note.partyName, note.docId};
    }

    // Both editors, each opening its posted documents.
    std::vector<std::function<Opened()>> editors() {
        // Returns functions and not opened editors, because `show` keeps just one editor alive.
        // Each has to be called in its own turn of the loop.
        return {[this] { return openSale(); }, [this] { return openInvoice("PURCHASE", "Purchase"); },
                [this] { return openCreditNote(); }};
    }

    // Looks in the editor shown last and gives null if it has no such button.
    QToolButton* barButton(const char* name) const { return editor_->findChild<QToolButton*>(name); }

    PdfEditorButtons* pdfButtons() const { return editor_->findChild<PdfEditorButtons*>("pdfEditorButtons"); }

    // Runs `checks` on the preview dialog the editor's "Preview" opens, then closes it.
    void inPreview(const std::function<void(PdfPreviewDialog*)>& checks) {
        // The handler is registered before the click because the click opens a modal dialog and
        // returns only once that dialog is closed. That is also why it can capture local variables
        // by reference.
        bool ran = false;
        whenModalShows([&](QDialog* dialog) {
            auto* preview = qobject_cast<PdfPreviewDialog*>(dialog);
            if (preview != nullptr) {
                // An ASSERT that fails in `checks` leaves only `checks`, so the dialog is still
                // rejected below and the click can return.
                checks(preview);
                ran = true;
            }
            // Outside the type check on purpose: a dialog of another kind must be closed too, or
            // the test would hang.
            dialog->reject();
        });
        QToolButton* button = barButton("previewButton");
        ASSERT_TRUE(button != nullptr && button->isVisible());
        screenshot(editor_.get(), editor_->objectName() + "-pdfButtons");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(ran) << "no preview dialog";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // True once rendering has ended within ten seconds. A failed render ends as well, so callers
    // also check that `shownBytes()` is not empty.
    static bool rendered(PdfPreviewDialog* dialog) {
        return waitUntil([dialog] { return !dialog->rendering(); }, 10000);
    }

    // The colour of the document's title band, across the top of its first page (left of its text).
    static QColor titleBandColour(const QString& path) {
        QPdfDocument document;
        if (document.load(path) != QPdfDocument::Error::None) return {};
        // At 210 by 297 pixels an A4 page has one pixel per millimetre, so the pixel read below is
        // 30 mm from the left and 12 mm from the top. If the file cannot be loaded, the colour
        // returned is an invalid one with all channels 0, which is far from the red expected.
        const QImage page = document.render(0, QSize(210, 297));
        return page.pixelColor(30, 12);
    }

    // The document's number and party are in the text of the PDF.
    static void expectDocument(const std::string& text, const Opened& doc) {
        EXPECT_NE(text.find(doc.number), std::string::npos) << doc.number << " not in:\n" << text;
        EXPECT_NE(text.find(doc.party), std::string::npos) << doc.party << " not in:\n" << text;
    }

    // Declared before the editor, so it is destroyed after it and outlives every dialog the editor
    // may still ask for.
    PdfTestHooks hooks_;  // the dialogs a user answers
    std::unique_ptr<QWidget> editor_;
};

// Pins down the three naming rules. They differ in what stands between kind and number, and in
// what an empty number becomes.
TEST_F(DocumentPdfActionsTest, FileNamesReplaceWhatNoFileNameCanHold) {
    // The outer blanks are dropped and each slash becomes an underscore: " INV/25-26/7 " gives
    // INV_25-26_7.
    EXPECT_EQ(PdfFileNames::invoiceEditor("SALE", " INV/25-26/7 "), "SALE_INV_25-26_7.pdf");
    EXPECT_EQ(PdfFileNames::invoiceEditor("SALE", ""), "SALE_.pdf");
    EXPECT_EQ(PdfFileNames::noteEditor("CREDIT_NOTE", "CRN/25-26/3"), "CREDIT_NOTECRN_25-26_3.pdf");
    // The colon is replaced but the inner blank stays, and no separator follows the type.
    EXPECT_EQ(PdfFileNames::noteEditor("CREDIT_NOTE", "CRN 3:a"), "CREDIT_NOTECRN 3_a.pdf");
    EXPECT_EQ(PdfFileNames::list("Sale Invoice", "INV/25-26/7"), "Sale_Invoice_INV_25-26_7.pdf");
    // The lists write DRAFT where the invoice editor leaves an empty number empty; blanks in the
    // kind become underscores.
    EXPECT_EQ(PdfFileNames::list("Purchase Invoice", ""), "Purchase_Invoice_DRAFT.pdf");
}

// The share button goes with Preview and Print: what cannot be printed yet is not sent either.
TEST_F(DocumentPdfActionsTest, EditorsOfferPreviewPrintAndShareForPostedDocumentsOnly) {
    // The drafts below are copies changed in memory. Nothing is stored, so the books keep their
    // posted documents for the other tests.
    const Invoice sale = postedSale();
    Invoice draft = sale;
    draft.status = "DRAFT";
    const Invoice cashDraft = cashDraftSale();
    CreditDebitNote noteDraft = postedCreditNote();
    noteDraft.status = "DRAFT";
    // Copied after the status was changed, so the party is the only difference from the ordinary
    // draft note. That isolates the cash customer as the reason the buttons are offered.
    CreditDebitNote cashNoteDraft = noteDraft;
    cashNoteDraft.partyId = cashCustomer().partyId;
    cashNoteDraft.partyName = cashCustomer().partyName;

    struct Case {
        const char* what;
        std::function<QWidget*()> open;
        bool offered;
    };
    // The functions refer to the documents above, which outlive the loop, and each editor is built
    // only when its turn comes.
    const std::vector<Case> cases = {
        {"posted sale", [&] { return new AddInvoicePanel(company, sale, "SALE", true, ScreenMode::view); }, true},
        {"new sale", [&] { return new AddInvoicePanel(company, std::nullopt, "SALE", false, ScreenMode::create); }, false},
        {"draft sale", [&] { return new AddInvoicePanel(company, draft, "SALE", false, ScreenMode::edit); }, false},
        // A cash sale is numbered when it is saved, so it can be printed at once.
        {"cash draft sale", [&] { return new AddInvoicePanel(company, cashDraft, "SALE", false, ScreenMode::edit); }, true},
        {"posted note", [&] { return new AddNotePanel(company, postedCreditNote(), "CREDIT_NOTE", true, ScreenMode::view); }, true},
        {"new note", [&] { return new AddNotePanel(company, std::nullopt, "CREDIT_NOTE", false, ScreenMode::create); }, false},
        {"draft note", [&] { return new AddNotePanel(company, noteDraft, "CREDIT_NOTE", false, ScreenMode::edit); }, false},
        {"cash draft note", [&] { return new AddNotePanel(company, cashNoteDraft, "CREDIT_NOTE", false, ScreenMode::edit); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.open());
        ASSERT_NE(barButton("previewButton"), nullptr);
        // The button exists in every editor and is shown or hidden, so its visibility is what is
        // compared.
        EXPECT_EQ(barButton("previewButton")->isVisible(), c.offered);
        EXPECT_EQ(barButton("printButton")->isVisible(), c.offered);
        const auto* share = editor_->findChild<WhatsAppLauncherButton*>();
        // The share button may be missing altogether, so an absent one and a hidden one both count
        // as not offered.
        EXPECT_EQ(share != nullptr && share->isVisible(), c.offered);
    }
}

// For each editor, checks the first rendering, the zoom limits, a change of colour and a change of
// paper. It then prints from the editor, to show that the colour picked in the dialog has outlived
// it.
TEST_F(DocumentPdfActionsTest, PreviewFromEachEditorShowsTheDocumentAndRendersAgainInAPickedColour) {
    for (const auto& open : editors()) {
        const Opened doc = open();
        SCOPED_TRACE(doc.docType.toStdString());
        // The stored document's e-invoice is drawn from the editor too, as from the list.
        const std::string irn = "IRN" + std::to_string(std::hash<std::string>{}(doc.docId) % 1000000000);
        // Stored after the editor has loaded, so the preview has to look the e-invoice up for
        // itself. Credit notes use the same call, tied by `doc_id`.
        InvoiceRepo::saveEinvoice({{"einvoice_id", Uuid::randomV4()}, {"doc_id", doc.docId},
                                   {"company_id", company.companyId}, {"irn", irn}, {"ack_no", "112010036"},
                                   {"ack_date", Clock::now()}, {"status", "GENERATED"}, {"created_at", 1},
                                   {"updated_at", 1}, {"device_id", "DESKTOP-TEST"}});
        inPreview([&](PdfPreviewDialog* dialog) {
            EXPECT_EQ(dialog->findChild<QLabel*>("previewTitle")->text(), doc.label + " Preview");
            ASSERT_TRUE(rendered(dialog));
            // Kept for comparison with the bytes after the colour change.
            const QByteArray first = dialog->shownBytes();
            ASSERT_FALSE(first.isEmpty()) << dialog->findChild<QLabel*>("previewError")->text().toStdString();
            EXPECT_GE(dialog->findChild<QPdfView*>("pdfView")->document()->pageCount(), 1);
            if (PdfTestHooks::hasPdfToText()) {
                const std::string text = hooks_.pdfText(first);
                expectDocument(text, doc);
                EXPECT_NE(text.find(irn), std::string::npos) << text;
            }
            // Ctrl and the wheel zoom no further than 3 times; "Fit" goes back to the first scale.
            auto* view = dialog->findChild<QPdfView*>("pdfView");
            EXPECT_DOUBLE_EQ(view->zoomFactor(), 0.9);
            // 120 is one notch of a common mouse wheel. Twenty notches go well past the limit, so
            // the factor has to stop at exactly 3.0.
            for (int step = 0; step < 20; ++step) {
                QWheelEvent wheel(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                                  QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
                // Sent directly to the viewport and handled before the call returns, so the zoom
                // can be read without waiting.
                QApplication::sendEvent(view->viewport(), &wheel);
            }
            EXPECT_DOUBLE_EQ(view->zoomFactor(), 3.0);
            QTest::mouseClick(dialog->findChild<QToolButton*>("fitButton"), Qt::LeftButton);
            EXPECT_DOUBLE_EQ(view->zoomFactor(), 0.9);
            // The view draws its pages on a thread of its own; give it a moment before the picture.
            if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR")) QTest::qWait(1000);
            screenshot(dialog, "PdfPreviewDialog-" + doc.docType);

            QTest::mouseClick(dialog->findChild<QToolButton*>("swatchRed"), Qt::LeftButton);
            ASSERT_TRUE(rendered(dialog));
            // Checked before the comparison: a failed render shows no bytes, and these too would
            // differ from the first ones.
            EXPECT_FALSE(dialog->shownBytes().isEmpty());
            EXPECT_NE(dialog->shownBytes(), first);
            // The choice belongs to the editor: its later prints and downloads use it too.
            EXPECT_EQ(pdfButtons()->state().primaryColor(), kPdfActionsRed);

            // The page view offers A4 and Letter; Letter lays the document on letter pages.
            auto* paper = dialog->findChild<QComboBox*>("pageFormatCombo");
            ASSERT_NE(paper, nullptr);
            ASSERT_EQ(paper->count(), 2);
            EXPECT_EQ(paper->itemText(0), "A4");
            EXPECT_EQ(paper->currentText(), "A4");
            // Fetched once and read again after each new rendering, so the view must go on using
            // the same document object.
            const QPdfDocument* pages = dialog->findChild<QPdfView*>("pdfView")->document();
            // A4 is 297 mm high: 297 / 25.4 * 72 gives 841.89 points.
            EXPECT_NEAR(pages->pagePointSize(0).height(), 841.89, 0.5);
            paper->setCurrentIndex(paper->findText("Letter"));
            // Setting the index from code does not emit `activated`, which Qt keeps for a choice
            // made by the user, so the test emits it.
            emit paper->activated(paper->currentIndex());
            ASSERT_TRUE(rendered(dialog));
            ASSERT_FALSE(dialog->shownBytes().isEmpty());
            // Letter is 8.5 by 11 inches, which at 72 points per inch is 612 by 792.
            EXPECT_NEAR(pages->pagePointSize(0).width(), 612, 0.5);
            EXPECT_NEAR(pages->pagePointSize(0).height(), 792, 0.5);
            if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR")) QTest::qWait(1000);
            screenshot(dialog, "PdfPreviewDialog-Letter-" + doc.docType);
            paper->setCurrentIndex(paper->findText("A4"));
            emit paper->activated(paper->currentIndex());
            // Waits for the last rendering too, so the dialog is not closed in the middle of one.
            ASSERT_TRUE(rendered(dialog));
        });
        QTest::mouseClick(barButton("printButton"), Qt::LeftButton);
        const QString printed = hooks_.path(doc.fileName);
        // The file can appear before it is complete; the button is enabled again only when the
        // print has ended.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(printed) && barButton("printButton")->isEnabled(); }));
        const QColor band = titleBandColour(printed), red = QColor::fromRgba(kPdfActionsRed);
        // The differences of the three channels are added up, which leaves room for small rounding
        // in the drawing. A band of 240, 70, 52 is off by 4 + 3 + 2 = 9 and passes, while another
        // theme colour is far beyond 12.
        EXPECT_LE(std::abs(band.red() - red.red()) + std::abs(band.green() - red.green()) +
                      std::abs(band.blue() - red.blue()),
                  12)
            << band.name().toStdString();
    }
}

// Each editor's preview is asked to download twice, first with the picker cancelled and then
// accepted. The first round must leave no trace, or the second would prove nothing.
TEST_F(DocumentPdfActionsTest, DownloadFromEachEditorsPreviewSavesUnderTheDocumentsNameInTheDownloadsFolder) {
    for (const auto& open : editors()) {
        const Opened doc = open();
        SCOPED_TRACE(doc.docType.toStdString());
        const QString path = hooks_.path(doc.fileName);
        inPreview([&](PdfPreviewDialog* dialog) {
            auto* download = dialog->findChild<QPushButton*>("downloadButton");
            // An answer that is set but empty stands for Cancel; with no answer set, as after the
            // `reset()` below, the hook accepts the proposed path.
            hooks_.pickerAnswer = QString();  // cancelled: nothing written, nothing said
            QTest::mouseClick(download, Qt::LeftButton);
            // Lets any work started by the click finish, so the checks that nothing was written do
            // not simply run too early.
            ASSERT_TRUE(waitForWorkers());
            // Shows that the picker really was opened; without it, a dead button would pass the
            // checks that follow.
            EXPECT_EQ(hooks_.pickerTitle, doc.saveTitle);
            EXPECT_EQ(hooks_.pickerProposal, path);
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_TRUE(SnackBar::current(dialog).isEmpty());
            EXPECT_TRUE(hooks_.opened.isEmpty());

            hooks_.pickerAnswer.reset();
            QTest::mouseClick(download, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return QFile::exists(path) && download->isEnabled(); }));
            // The kind in words: "Credit Note Saved In ...", never the stored code.
            const QString words = QString::fromStdString(TransactionType::words(doc.docType.toStdString()));
            EXPECT_EQ(SnackBar::current(dialog), words + " Saved In " + path + " Path");
            // `value(0)` gives an empty text when nothing was opened, so the check fails instead
            // of reading past the end of the list.
            EXPECT_EQ(hooks_.opened.value(0), path);  // opened with the desktop's PDF viewer
            hooks_.opened.clear();
        });
        // Looked at again with the preview closed: the file belongs to the user and must outlive
        // the dialog.
        ASSERT_TRUE(QFile::exists(path));
        if (PdfTestHooks::hasPdfToText()) expectDocument(hooks_.pdfText(path), doc);
    }
}

TEST_F(DocumentPdfActionsTest, PrintFromEachEditorWithoutPrintersWritesTheDocumentToAFile) {
    for (const auto& open : editors()) {
        const Opened doc = open();
        SCOPED_TRACE(doc.docType.toStdString());
        const QString path = hooks_.path(doc.fileName);
        QToolButton* print = barButton("printButton");
        ASSERT_TRUE(print != nullptr && print->isVisible());
        // The hooks are shared by the three editors, so the count starts again for each.
        hooks_.printCalls = 0;
        QTest::mouseClick(print, Qt::LeftButton);
        QTest::mouseClick(print, Qt::LeftButton);  // a double click prints once
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(path) && print->isEnabled(); }));
        EXPECT_EQ(hooks_.printCalls, 1);
        // Only a machine without printers has to fall back to a PDF file; elsewhere the format is
        // left unchecked.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            EXPECT_EQ(hooks_.printerFormat, QPrinter::PdfFormat);
        }
        if (PdfTestHooks::hasPdfToText()) expectDocument(hooks_.pdfText(path), doc);
    }
}

// The stored sale names the cash customer, so finding the typed name in the PDF shows that the
// document is made from the editor's fields and not read back from the database.
TEST_F(DocumentPdfActionsTest, ACashSaleIsPreviewedAndPrintedAsTheEditorHoldsItBeforeItIsSaved) {
    const Invoice draft = cashDraftSale();
    show(new AddInvoicePanel(company, draft, "SALE", false, ScreenMode::edit));
    // The walk-in buyer's name is typed in and not saved yet.
    typeInto(editor_->findChild<PartyBlock*>("billingBlock")->findChild<QLineEdit*>("partyParty"), "Meera Walkin");
    // Written out by hand because `openSale` would open a posted invoice. The party is the typed
    // name, and the number is the one the draft copied from a posted sale.
    const Opened doc{"Invoice", "SALE", PdfFileNames::invoiceEditor("SALE", QString::fromStdString(*draft.docNumber)),
                     "Save Invoice", *draft.docNumber, "Meera Walkin", draft.docId};
    inPreview([&](PdfPreviewDialog* dialog) {
        ASSERT_TRUE(rendered(dialog));
        if (PdfTestHooks::hasPdfToText()) expectDocument(hooks_.pdfText(dialog->shownBytes()), doc);
    });
    QTest::mouseClick(barButton("printButton"), Qt::LeftButton);
    const QString printed = hooks_.path(doc.fileName);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(printed) && barButton("printButton")->isEnabled(); }));
    if (PdfTestHooks::hasPdfToText()) expectDocument(PdfTestHooks::pdfText(printed), doc);
}

// Print and download are both sent to a path that cannot be written. Each must give its own
// message and leave its button usable for another try.
TEST_F(DocumentPdfActionsTest, APrintOrDownloadThatCannotWriteItsFileSaysWhy) {
    openSale();
    // The folder does not exist, so no file can be created in it.
    const QString nowhere = hooks_.path("missing-folder/out.pdf");
    hooks_.printTo = nowhere;
    QTest::mouseClick(barButton("printButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return SnackBar::current(editor_.get()).startsWith("Print failed: "); }))
        << SnackBar::current(editor_.get()).toStdString();
    EXPECT_TRUE(barButton("printButton")->isEnabled());

    inPreview([&](PdfPreviewDialog* dialog) {
        hooks_.pickerAnswer = nowhere;
        auto* download = dialog->findChild<QPushButton*>("downloadButton");
        QTest::mouseClick(download, Qt::LeftButton);
        // The message is looked for on the dialog here, while the failed print showed its own on
        // the editor.
        ASSERT_TRUE(waitUntil([&] { return SnackBar::current(dialog).startsWith("Download error: "); }))
            << SnackBar::current(dialog).toStdString();
        EXPECT_TRUE(download->isEnabled());
    });
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(DocumentPdfActionsTest, AStoredAdjustmentNoteShowsAndPrintsItsAmount) {
    // A debit note that allows 500.00 without goods coming back, stored as its posting stores it:
    // the amount is the note's total, and nothing was paid.
    CreditDebitNote fields = postedCreditNote();
    // A new id makes the copy a document of its own, so storing it does not touch the credit note
    // it came from.
    fields.docId = Uuid::randomV4();
    fields.docType = "DEBIT_NOTE";
    fields.baseDocType = "PURCHASE";
    fields.docNumber = "DN/ADJ/1";
    fields.isReturn = 0;
    // 50000 paise is 500.00. With discount, taxes and round-off set to 0 below, subtotal, taxable
    // amount, total and payable amount must all be the same.
    fields.subtotalPaise = fields.taxableAmountPaise = fields.grandTotalPaise = fields.payableAmountPaise = 50000;
    fields.discountPaise = fields.cgstPaise = fields.sgstPaise = fields.igstPaise = fields.cessPaise = 0;
    fields.roundOffPaise = 0;
    fields.paymentPaise = 0;
    const CreditDebitNote stored = CreditDebitNote::create(fields);
    // Stays in the shared books after this test. It is a DEBIT_NOTE, so `postedCreditNote`, which
    // reads only credit notes, never picks it.
    AppDatabase::shared().inTransaction([&](Txn& txn) { CreditDebitNoteRepo::addReturn(txn, stored); });
    const std::optional<CreditDebitNote> adjustment = stored;
    show(new AddNotePanel(company, *adjustment, QString::fromStdString(adjustment->docType), true, ScreenMode::view));
    const QString amount = QString::fromStdString(CommonUtil::paiseToRupees(adjustment->payableAmountPaise));
    // The editor shows the amount as plain rupees, while the PDF is searched below for the text
    // with the currency added.
    EXPECT_EQ(editor_->findChild<QLineEdit*>("amountField")->text(), amount);
    inPreview([&](PdfPreviewDialog* dialog) {
        ASSERT_TRUE(rendered(dialog));
        // Leaves only this lambda; the dialog is still closed by `inPreview`.
        if (!PdfTestHooks::hasPdfToText()) return;
        const std::string text = hooks_.pdfText(dialog->shownBytes());
        EXPECT_NE(text.find(ConfigService::instance().addCurrency(adjustment->payableAmountPaise)), std::string::npos)
            << text;
    });
}

// Builds the dialog directly with a source that fails, which the editors cannot be made to do on
// valid books.
TEST_F(DocumentPdfActionsTest, APreviewThatCannotBeMadeSaysWhy) {
    QWidget parent;
    parent.resize(1000, 800);
    PdfPreviewState state(0xFF008080u);
    PdfDocumentSource source;
    source.docLabel = "Invoice";
    source.makeJob = [](std::uint32_t) -> PdfDocumentSource::Job {
        // The error is thrown when the job runs, not when it is made, so it takes the path of a
        // document that fails while being drawn.
        return []() -> QByteArray { throw AppError("12.3.4 is not a valid format"); };
    };
    // Lives on the stack and is shown without a modal loop, so the test can wait for it here.
    // Declared after its parent, it is destroyed first and the parent does not delete it again.
    PdfPreviewDialog dialog(state, source, &parent);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return !dialog.rendering(); }));
    EXPECT_EQ(dialog.findChild<QLabel*>("previewError")->text(), "Preview failed: 12.3.4 is not a valid format");
    // A failed rendering must leave no bytes behind that could pass for a document.
    EXPECT_TRUE(dialog.shownBytes().isEmpty());
}

}  // namespace
}  // namespace qv::test
