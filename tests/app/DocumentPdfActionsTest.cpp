#include "AppTestBase.h"
#include "app/common/DownloadsFolder.h"
#include "app/common/SnackBar.h"
#include "app/preview/DocumentPdfSources.h"
#include "app/preview/PdfDocumentActions.h"
#include "app/preview/PdfEditorButtons.h"
#include "app/preview/PdfFileNames.h"
#include "app/preview/PdfPreviewDialog.h"
#include "app/preview/PdfPrinter.h"
#include "books/SyntheticBooks.h"
#include "db/TestDatabase.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/InvoiceRepo.h"
#include "services/invoices/AddInvoicePanelState.h"
#include "services/notes/AddNotePanelState.h"

#include "base/AppError.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfView>
#include <QPrinterInfo>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace qv::test {
namespace {

// The invoice and note editors' preview, print and download, driven through a stand-in editor that
// carries the three buttons the editors have; the documents come from generated books.
class DocumentPdfActionsTest : public AppTestBase {
protected:
    static inline std::unique_ptr<TestDatabase> files;
    static inline BooksSummary summary;
    static inline Company company;

    static void SetUpTestSuite() {
        testApp();
        files = std::make_unique<TestDatabase>();
        summary = SyntheticBooks(20250402).generate(12);
        company = Company::fromJson(
            files->db().query("SELECT * FROM company WHERE company_id = ?", Json::array({summary.companyId})).at(0));
        ConfigService::instance().loadAllConfigs(company.companyId);
    }
    static void TearDownTestSuite() { files.reset(); }

    void SetUp() override {
        DownloadsFolder::setFolderForTests(dir_.path());
        PdfDocumentActions::setSavePicker([this](QWidget*, const QString& title, const QString& proposed) {
            pickerTitle_ = title;
            pickerProposal_ = proposed;
            return pickerAnswer_;
        });
        PdfPrinter::setDialogRunner([this](QPrinter& printer, QWidget*) {
            // As a user without printers does: keep "print to file", under a name of their own.
            printerFormat_ = printer.outputFormat();
            printer.setOutputFileName(dir_.filePath("printed.pdf"));
            return true;
        });
        editor_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(editor_.get());
        for (const char* name : {"previewButton", "printButton", "downloadButton"}) {
            auto* button = new QPushButton(name, editor_.get());
            button->setObjectName(name);
            layout->addWidget(button);
        }
        editor_->resize(1000, 900);
        editor_->show();
    }

    void TearDown() override {
        waitForWorkers();
        editor_.reset();
        PdfDocumentActions::setSavePicker({});
        PdfPrinter::setDialogRunner({});
        DownloadsFolder::setFolderForTests({});
    }

    void click(const char* name) { QTest::mouseClick(editor_->findChild<QPushButton*>(name), Qt::LeftButton); }

    static Invoice storedSale() { return InvoiceRepo::getAllByOffset("SALE", summary.fyId, company.companyId, 0).at(0); }

    static std::string pdfText(const QString& path) {
        return PdfTextReader::run("pdftotext", {"-layout", path, "-"});
    }

    struct PdfTextReader {
        static std::string run(const QString& tool, const QStringList& args) {
            QProcess process;
            process.start(tool, args);
            process.waitForFinished(30000);
            return process.readAllStandardOutput().toStdString();
        }
    };

    static bool hasPdfToText() { return !QStandardPaths::findExecutable("pdftotext").isEmpty(); }

    QTemporaryDir dir_;
    std::unique_ptr<QWidget> editor_;
    QString pickerTitle_, pickerProposal_, pickerAnswer_;
    QPrinter::OutputFormat printerFormat_ = QPrinter::NativeFormat;
};

TEST_F(DocumentPdfActionsTest, FileNamesReplaceWhatNoFileNameCanHold) {
    EXPECT_EQ(PdfFileNames::invoiceEditor("SALE", " INV/25-26/7 "), "SALE_INV_25-26_7.pdf");
    EXPECT_EQ(PdfFileNames::invoiceEditor("SALE", ""), "SALE_.pdf");
    EXPECT_EQ(PdfFileNames::noteEditor("CREDIT_NOTE", "CRN/25-26/3"), "CREDIT_NOTECRN_25-26_3.pdf");
    EXPECT_EQ(PdfFileNames::noteEditor("CREDIT_NOTE", "CRN 3:a"), "CREDIT_NOTECRN 3_a.pdf");
    EXPECT_EQ(PdfFileNames::list("Sale Invoice", "INV/25-26/7"), "Sale_Invoice_INV_25-26_7.pdf");
    EXPECT_EQ(PdfFileNames::list("Purchase Invoice", ""), "Purchase_Invoice_DRAFT.pdf");
}

TEST_F(DocumentPdfActionsTest, InvoiceEditorDownloadsIntoTheChosenFileFromTheDownloadsFolder) {
    const Invoice sale = storedSale();
    AddInvoicePanelState state(company, sale, "SALE", true, ScreenMode::view);
    state.load();
    PdfEditorButtons buttons(editor_.get(), [&state] { return DocumentPdfSources::invoiceEditor(state); },
                             ConfigService::instance().uiColor());

    pickerAnswer_ = "";  // cancelled: nothing written, nothing said
    click("downloadButton");
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(pickerTitle_, "Save Invoice");
    const QString proposed = PdfFileNames::invoiceEditor("SALE", QString::fromStdString(*sale.docNumber));
    EXPECT_EQ(pickerProposal_, QDir(dir_.path()).filePath(proposed));
    EXPECT_TRUE(SnackBar::current(editor_.get()).isEmpty());

    pickerAnswer_ = dir_.filePath("mine.pdf");
    click("downloadButton");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(pickerAnswer_); }));
    EXPECT_EQ(SnackBar::current(editor_.get()), "SALE Saved In " + pickerAnswer_ + " Path");
    EXPECT_TRUE(editor_->findChild<QPushButton*>("downloadButton")->isEnabled());
    if (!hasPdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    const std::string text = pdfText(pickerAnswer_);
    EXPECT_NE(text.find(*sale.docNumber), std::string::npos);
    EXPECT_NE(text.find("Tax Invoice"), std::string::npos);
}

TEST_F(DocumentPdfActionsTest, PrintingWithoutPrintersWritesTheDocumentToAFile) {
    const auto notes = CreditDebitNoteRepo::getAllByOffset("CREDIT_NOTE", summary.fyId, company.companyId, 0);
    ASSERT_FALSE(notes.empty()) << summary.line();
    AddNotePanelState state(company, notes.front(), "CREDIT_NOTE", true, ScreenMode::view);
    state.load();
    PdfEditorButtons buttons(editor_.get(), [&state] { return DocumentPdfSources::noteEditor(state); },
                             ConfigService::instance().uiColor());
    click("printButton");
    const QString printed = dir_.filePath("printed.pdf");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(printed); }));
    ASSERT_TRUE(waitForWorkers());
    if (QPrinterInfo::availablePrinters().isEmpty()) EXPECT_EQ(printerFormat_, QPrinter::PdfFormat);
    if (!hasPdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    const std::string text = pdfText(printed);
    EXPECT_NE(text.find("Credit Note"), std::string::npos);
    EXPECT_NE(text.find(*notes.front().docNumber), std::string::npos);
}

TEST_F(DocumentPdfActionsTest, PreviewShowsTheDocumentAndRendersAgainInAPickedColour) {
    const Invoice sale = storedSale();
    AddInvoicePanelState state(company, sale, "SALE", true, ScreenMode::view);
    state.load();
    PdfEditorButtons buttons(editor_.get(), [&state] { return DocumentPdfSources::invoiceEditor(state); },
                             ConfigService::instance().uiColor());
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<PdfPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>("previewTitle")->text(), "Invoice Preview");
        ASSERT_TRUE(waitUntil([&] { return !dialog->rendering(); }, 10000));
        const QByteArray teal = dialog->shownBytes();
        ASSERT_FALSE(teal.isEmpty());
        EXPECT_EQ(dialog->findChild<QPdfView*>("pdfView")->document()->pageCount(), 1);
        // The view draws its pages on a thread of its own; give it a moment before the picture.
        if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR")) QTest::qWait(1000);
        screenshot(dialog, "PdfPreviewDialog");

        QTest::mouseClick(dialog->findChild<QToolButton*>("swatchRed"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !dialog->rendering(); }, 10000));
        EXPECT_FALSE(dialog->shownBytes().isEmpty());
        EXPECT_NE(dialog->shownBytes(), teal);
        EXPECT_EQ(buttons.state().primaryColor(), 0xFFF44336u);

        // The dialog's own download saves the document in the colour now picked.
        pickerAnswer_ = dir_.filePath("from-preview.pdf");
        QTest::mouseClick(dialog->findChild<QPushButton*>("downloadButton"), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(pickerAnswer_); }));
        EXPECT_TRUE(waitForWorkers());
        checked = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
    });
    click("previewButton");
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DocumentPdfActionsTest, APreviewThatCannotBeMadeSaysWhy) {
    PdfPreviewState state(0xFF008080u);
    PdfDocumentSource source;
    source.docLabel = "Invoice";
    source.makeJob = [](std::uint32_t) -> PdfDocumentSource::Job {
        return []() -> QByteArray { throw AppError("12.3.4 is not a valid format"); };
    };
    PdfPreviewDialog dialog(state, source, editor_.get());
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return !dialog.rendering(); }));
    EXPECT_EQ(dialog.findChild<QLabel*>("previewError")->text(), "Preview failed: 12.3.4 is not a valid format");
    EXPECT_TRUE(dialog.shownBytes().isEmpty());
}

}  // namespace
}  // namespace qv::test
