/*
 * Maps a sidebar label to a newly built screen by comparing the text exactly, one label after
 * another. Several labels share a screen class and differ only in the document type passed to it.
 * A label that matches none gets a placeholder carrying its name, so the result is never null.
 */
#include "app/shell/ScreenFactory.h"

#include "app/backup/BackupScreen.h"
#include "app/bank/BankAccountScreen.h"
#include "app/cash/CashInHandPage.h"
#include "app/challans/ChallanScreen.h"
#include "app/dashboard/DashboardScreen.h"
#include "app/invoices/InvoiceScreen.h"
#include "app/items/ItemScreen.h"
#include "app/notes/CreditDebitNoteScreen.h"
#include "app/orders/OrderScreen.h"
#include "app/parties/PartyScreen.h"
#include "app/payments/TransactionScreen.h"
#include "app/quotations/QuotationScreen.h"
#include "app/reports/ReportScreen.h"
#include "app/shell/PlaceholderScreen.h"
#include "app/sync/SyncScreen.h"

namespace qv {

// No parent is passed to the screens, so the caller must place the result in a widget or delete
// it. The labels act as keys: changing the text of a sidebar entry without changing it here sends
// that entry to the placeholder.
QWidget* ScreenFactory::create(const QString& menuLabel, const Company& company) {
    if (menuLabel == QStringLiteral("Dashboard")) return new DashboardScreen(company);
    if (menuLabel == QStringLiteral("Backup")) return new BackupScreen(company);
    if (menuLabel == QStringLiteral("Sync")) return new SyncScreen(company);
    if (menuLabel == QStringLiteral("Items")) return new ItemScreen(company);
    // The type text decides what the shared class works on: "SALE" here and "PURCHASE" for the
    // next entry.
    if (menuLabel == QStringLiteral("Sale Invoice")) return new InvoiceScreen(company, QStringLiteral("SALE"));
    if (menuLabel == QStringLiteral("Add Purchase")) return new InvoiceScreen(company, QStringLiteral("PURCHASE"));
    // The line break is part of the label, so the same words with a space in its place would not
    // match.
    if (menuLabel == QStringLiteral("Sale Return\n(Credit Note)"))
        return new CreditDebitNoteScreen(company, QStringLiteral("CREDIT_NOTE"));
    if (menuLabel == QStringLiteral("Purchase Return\n(Debit Note)"))
        return new CreditDebitNoteScreen(company, QStringLiteral("DEBIT_NOTE"));
    if (menuLabel == QStringLiteral("Delivery Challan")) return new ChallanScreen(company);
    if (menuLabel == QStringLiteral("Proforma Invoice")) return new QuotationScreen(company, QStringLiteral("PROFORMA_INVOICE"));
    if (menuLabel == QStringLiteral("Quotation/Estimate")) return new QuotationScreen(company, QStringLiteral("QUOTATION"));
    if (menuLabel == QStringLiteral("Sale Order")) return new OrderScreen(company, QStringLiteral("SALE_ORDER"));
    if (menuLabel == QStringLiteral("Purchase Order"))
        return new OrderScreen(company, QStringLiteral("PURCHASE_ORDER"));
    if (menuLabel == QStringLiteral("Party")) return new PartyScreen(company);
    if (menuLabel == QStringLiteral("Transaction")) return new TransactionScreen(company);
    if (menuLabel == QStringLiteral("Cash In Hand")) return new CashInHandPage(company);
    if (menuLabel == QStringLiteral("Bank Account")) return new BankAccountScreen(company);
    if (menuLabel == QStringLiteral("Reports")) return new ReportScreen(company);
    return new PlaceholderScreen(company, menuLabel);
}

}  // namespace qv
