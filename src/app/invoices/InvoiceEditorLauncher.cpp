/*
 * Builds an invoice or note screen and puts it into the main window around the calling widget. The
 * four entry points convert the document type to a QString, create their screen and hand it to
 * launcherShow, which either passes it to changeScreen or deletes it.
 */
#include "app/invoices/InvoiceEditorLauncher.h"

#include "app/invoices/AddInvoicePanel.h"
#include "app/invoices/InvoiceScreen.h"
#include "app/notes/AddNotePanel.h"
#include "app/notes/CreditDebitNoteScreen.h"
#include "app/shell/MenuBarLayout.h"

namespace qv {

namespace {

void launcherShow(QWidget* from, QWidget* screen) {
    MenuBarLayout* window = MenuBarLayout::of(from);
    // The screen is already built when the window is looked up, so without a window it has to be
    // deleted here or it would leak.
    if (window == nullptr) {
        delete screen;
        return;
    }
    window->changeScreen(screen);
}

}  // namespace

void InvoiceEditorLauncher::openInvoice(QWidget* from, const Company& company, const std::optional<Invoice>& invoice,
                                        const std::string& docType, ScreenMode mode) {
    // The mode goes in twice, once as a flag that is true only for view; the two arguments must
    // agree.
    launcherShow(from, new AddInvoicePanel(company, invoice, QString::fromStdString(docType), mode == ScreenMode::view,
                                           mode));
}

void InvoiceEditorLauncher::openNote(QWidget* from, const Company& company, const std::optional<CreditDebitNote>& note,
                                     const std::string& docType, ScreenMode mode, const std::string& refInvoiceNo) {
    launcherShow(from, new AddNotePanel(company, note, QString::fromStdString(docType), mode == ScreenMode::view, mode,
                                        refInvoiceNo));
}

void InvoiceEditorLauncher::openInvoiceList(QWidget* from, const Company& company, const std::string& docType) {
    launcherShow(from, new InvoiceScreen(company, QString::fromStdString(docType)));
}

void InvoiceEditorLauncher::openNoteList(QWidget* from, const Company& company, const std::string& docType) {
    launcherShow(from, new CreditDebitNoteScreen(company, QString::fromStdString(docType)));
}

}  // namespace qv
