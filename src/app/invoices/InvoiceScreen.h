#pragma once

#include "app/invoices/InvoiceListState.h"
#include "domain/Company.h"
#include "domain/Invoice.h"
#include "domain/ScreenMode.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace qv {

class DocumentListPane;

// The sale or the purchase invoices of the selected year, newest first and paged while the user
// scrolls, with search; each posted invoice shows whether it is paid, overdue or returned. From
// here an invoice is opened, edited, deleted (drafts), returned, traced to its vouchers, printed
// or saved as PDF, and a new one started.
class InvoiceScreen : public QWidget {
    Q_OBJECT
public:
    InvoiceScreen(const Company& company, const QString& docType, QWidget* parent = nullptr);

    DocumentListPane* pane() const { return pane_; }
    const InvoiceListState& state() const { return state_; }
    // Reads the list again from its first page.
    void reload();

private:
    QWidget* makeCard(const Json& row, QWidget* parent);
    void openEditor(const std::optional<Invoice>& invoice, ScreenMode mode);
    void openReturn(const Invoice& invoice);
    void confirmDelete(const Invoice& invoice);
    void showActivity(const Invoice& invoice);
    void showFailure(const QString& prefix, const QString& error);

    Company company_;
    InvoiceListState state_;
    DocumentListPane* pane_ = nullptr;
};

}  // namespace qv
