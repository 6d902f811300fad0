/*
 * Fills a table of functions through which screens open one another, then hands it to
 * ScreenRoutes. Most routes build their screen first and pass it to one helper, which finds the
 * window around the asking widget and changes the content there. The return-report route differs:
 * it only builds the screen and leaves showing it to its caller. The lambdas capture nothing, so
 * they depend on no object staying alive.
 */
#include "app/shell/ScreenLauncher.h"

#include "app/backup/BackupScreen.h"
#include "app/dashboard/DashboardScreen.h"
#include "app/invoices/AddInvoicePanel.h"
#include "app/invoices/InvoiceScreen.h"
#include "app/ledger/LedgerScreen.h"
#include "app/orders/AddOrderPanel.h"
#include "app/orders/OrderScreen.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/notes/AddNotePanel.h"
#include "app/notes/CreditDebitNoteScreen.h"
#include "app/reports/ReportScreen.h"
#include "app/returns/Gstr1ReportScreen.h"
#include "app/returns/Gstr2ReportScreen.h"
#include "app/returns/Gstr3BReportScreen.h"
#include "app/returns/Gstr9ReportScreen.h"
#include "app/shell/MenuBarLayout.h"

namespace qv {

namespace {

// Takes ownership of `screen`, which arrives without a parent. It is either deleted here or given
// to the window, so callers must not use it afterwards.
void launcherShow(QWidget* from, QWidget* screen) {
    MenuBarLayout* window = MenuBarLayout::of(from);
    if (window == nullptr) {
        // Without a window nothing else would own the new screen, and it would leak.
        delete screen;
        return;
    }
    // The answer can be ignored, because changeScreen itself drops the new screen when the user
    // stays on the current one.
    window->changeScreen(screen);
}

}  // namespace

void ScreenLauncher::install() {
    ScreenRoutes::Table table;
    table.show = launcherShow;
    // An empty `invoice` is passed on as it is. The panel receives the mode twice: as a flag that
    // is true only for ScreenMode::view, and as the full value, so the two always agree. The note
    // and order routes do the same.
    table.openInvoice = [](QWidget* from, const Company& company, const std::optional<Invoice>& invoice,
                           const std::string& docType, ScreenMode mode) {
        launcherShow(from, new AddInvoicePanel(company, invoice, QString::fromStdString(docType),
                                               mode == ScreenMode::view, mode));
    };
    // Besides what the invoice route passes, a note carries `refInvoiceId`, handed to the panel
    // unchanged.
    table.openNote = [](QWidget* from, const Company& company, const std::optional<CreditDebitNote>& note,
                        const std::string& docType, ScreenMode mode, const std::string& refInvoiceId) {
        launcherShow(from, new AddNotePanel(company, note, QString::fromStdString(docType), mode == ScreenMode::view,
                                            mode, refInvoiceId));
    };
    table.openInvoiceList = [](QWidget* from, const Company& company, const std::string& docType) {
        launcherShow(from, new InvoiceScreen(company, QString::fromStdString(docType)));
    };
    table.openNoteList = [](QWidget* from, const Company& company, const std::string& docType) {
        launcherShow(from, new CreditDebitNoteScreen(company, QString::fromStdString(docType)));
    };
    table.openOrder = [](QWidget* from, const Company& company, const std::optional<Order>& order,
                         const std::string& orderType, ScreenMode mode) {
        launcherShow(from, new AddOrderPanel(company, order, QString::fromStdString(orderType),
                                             mode == ScreenMode::view, mode));
    };
    table.openOrderList = [](QWidget* from, const Company& company, const std::string& orderType) {
        launcherShow(from, new OrderScreen(company, QString::fromStdString(orderType)));
    };
    table.openDashboard = [](QWidget* from, const Company& company) {
        launcherShow(from, new DashboardScreen(company));
    };
    table.openReports = [](QWidget* from, const Company& company) { launcherShow(from, new ReportScreen(company)); };
    table.openBackup = [](QWidget* from, const Company& company) { launcherShow(from, new BackupScreen(company)); };
    // One screen class serves both ledgers: `receivable` picks the title and is also passed on, so
    // the heading and the flag cannot disagree.
    table.openAccountsLedger = [](QWidget* from, const Company& company, bool receivable, const std::string& fyId) {
        const QString title = receivable ? QStringLiteral("Accounts Receivable") : QStringLiteral("Accounts Payable");
        launcherShow(from, new LedgerScreen(receivable, title, company, fyId));
    };
    // The caller owns the returned screen and must handle nullptr, the answer for a key outside
    // these four. Keys are compared exactly, so "GSTR1" gives nullptr.
    table.returnScreen = [](const std::string& key, const Company& company) -> QWidget* {
        if (key == "gstr1") return new Gstr1ReportScreen(company);
        if (key == "gstr2") return new Gstr2ReportScreen(company);
        if (key == "gstr3b") return new Gstr3BReportScreen(company);
        if (key == "gstr9") return new Gstr9ReportScreen(company);
        return nullptr;
    };
    // The table is handed over only once its routes are set, and it is moved, so it must not be
    // used after this.
    ScreenRoutes::install(std::move(table));
}

}  // namespace qv
