#pragma once

#include "domain/Company.h"
#include "domain/CreditDebitNote.h"
#include "domain/Invoice.h"
#include "domain/Order.h"
#include "domain/ScreenMode.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace qv {

// How a screen hands over to another without knowing that screen or the window that shows it, so
// screen folders need not include each other. The shell installs the routes when its frame is
// built; a route taken before that (a screen shown on its own) does nothing and frees what it was
// given.
class ScreenRoutes {
public:
    struct Table {
        // Shows `screen` in place of the one in the main window that holds `from`.
        std::function<void(QWidget* from, QWidget* screen)> show;
        std::function<void(QWidget* from, const Company&, const std::optional<Invoice>&, const std::string& docType,
                           ScreenMode)>
            openInvoice;
        // `refInvoiceId`: the id of the posted invoice a new return is made against (empty for none).
        std::function<void(QWidget* from, const Company&, const std::optional<CreditDebitNote>&,
                           const std::string& docType, ScreenMode, const std::string& refInvoiceId)>
            openNote;
        std::function<void(QWidget* from, const Company&, const std::string& docType)> openInvoiceList;
        std::function<void(QWidget* from, const Company&, const std::string& docType)> openNoteList;
        std::function<void(QWidget* from, const Company&)> openDashboard;
        std::function<void(QWidget* from, const Company&)> openReports;
        std::function<void(QWidget* from, const Company&)> openBackup;
        // The receivables (or payables) ledger of the financial year `fyId`.
        std::function<void(QWidget* from, const Company&, bool receivable, const std::string& fyId)> openAccountsLedger;
        // `orderType` "SALE_ORDER" or "PURCHASE_ORDER".
        std::function<void(QWidget* from, const Company&, const std::optional<Order>&, const std::string& orderType,
                           ScreenMode)>
            openOrder;
        std::function<void(QWidget* from, const Company&, const std::string& orderType)> openOrderList;
        // The GST return screen of a reports hub key ("gstr1", "gstr2", "gstr3b", "gstr9").
        std::function<QWidget*(const std::string& key, const Company&)> returnScreen;
    };

    static void install(Table table);

    static void show(QWidget* from, QWidget* screen);
    static void openInvoice(QWidget* from, const Company& company, const std::optional<Invoice>& invoice,
                            const std::string& docType, ScreenMode mode);
    static void openNote(QWidget* from, const Company& company, const std::optional<CreditDebitNote>& note,
                         const std::string& docType, ScreenMode mode, const std::string& refInvoiceId = {});
    static void openInvoiceList(QWidget* from, const Company& company, const std::string& docType);
    static void openNoteList(QWidget* from, const Company& company, const std::string& docType);
    static void openDashboard(QWidget* from, const Company& company);
    static void openReports(QWidget* from, const Company& company);
    static void openBackup(QWidget* from, const Company& company);
    static void openAccountsLedger(QWidget* from, const Company& company, bool receivable, const std::string& fyId);
    static void openOrder(QWidget* from, const Company& company, const std::optional<Order>& order,
                          const std::string& orderType, ScreenMode mode);
    static void openOrderList(QWidget* from, const Company& company, const std::string& orderType);
    // A new GST return screen for the key; nullptr when there is none (or no routes yet).
    static QWidget* makeReturnScreen(const std::string& key, const Company& company);
};

}  // namespace qv
