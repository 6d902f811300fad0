#include "app/invoices/InvoiceEditorLauncher.h"

#include "app/invoices/InvoiceScreen.h"
#include "app/notes/CreditDebitNoteScreen.h"
#include "app/shell/MenuBarLayout.h"
#include "app/shell/PlaceholderScreen.h"

namespace qv {

namespace {

void launcherShow(QWidget* from, QWidget* screen) {
    MenuBarLayout* window = MenuBarLayout::of(from);
    if (window == nullptr) {
        delete screen;
        return;
    }
    window->changeScreen(screen);
}

QString launcherTitle(ScreenMode mode, const std::string& label) {
    return QString::fromUtf8(mode.label().data(), int(mode.label().size())) + QLatin1Char(' ') +
           QString::fromStdString(label);
}

}  // namespace

void InvoiceEditorLauncher::openInvoice(QWidget* from, const Company& company, const std::optional<Invoice>& invoice,
                                        const std::string& docType, ScreenMode mode) {
    (void)invoice;
    launcherShow(from, new PlaceholderScreen(company, launcherTitle(mode, docType == "PURCHASE" ? "Purchase" : "Invoice")));
}

void InvoiceEditorLauncher::openNote(QWidget* from, const Company& company, const std::optional<CreditDebitNote>& note,
                                     const std::string& docType, ScreenMode mode, const std::string& refInvoiceNo) {
    (void)note;
    (void)refInvoiceNo;
    launcherShow(from, new PlaceholderScreen(company, launcherTitle(mode, docType == "DEBIT_NOTE" ? "Debit Note"
                                                                                                   : "Credit Note")));
}

void InvoiceEditorLauncher::openInvoiceList(QWidget* from, const Company& company, const std::string& docType) {
    launcherShow(from, new InvoiceScreen(company, QString::fromStdString(docType)));
}

void InvoiceEditorLauncher::openNoteList(QWidget* from, const Company& company, const std::string& docType) {
    launcherShow(from, new CreditDebitNoteScreen(company, QString::fromStdString(docType)));
}

}  // namespace qv
