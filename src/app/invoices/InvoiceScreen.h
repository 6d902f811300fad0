#pragma once

#include "app/documents/DocumentListScreen.h"
#include "domain/Company.h"
#include "domain/Invoice.h"
#include "domain/ScreenMode.h"
#include "services/invoices/InvoiceListState.h"

#include <QString>

#include <optional>

namespace qv {

// The sale or the purchase invoices of the selected year, newest first and paged while the user
// scrolls, with search; each posted invoice shows whether it is paid, overdue or returned. From
// here an invoice is opened, edited, deleted (drafts), returned, traced to its vouchers, printed
// or saved as PDF, and a new one started.
class InvoiceScreen : public DocumentListScreen {
    Q_OBJECT
public:
    InvoiceScreen(const Company& company, const QString& docType, QWidget* parent = nullptr);

    const InvoiceListState& state() const { return state_; }

protected:
    PagedLoader::Fetch pages() const override { return state_.pages(); }
    std::optional<DocumentListPane::Search> search(const QString& text) const override;
    QWidget* makeCard(const Json& row, QWidget* parent) override;
    void openNew() override { openEditor(std::nullopt, ScreenMode::create); }

private:
    void openEditor(const std::optional<Invoice>& invoice, ScreenMode mode);
    void openReturn(const Invoice& invoice);
    void confirmDelete(const Invoice& invoice);
    void showActivity(const Invoice& invoice);

    InvoiceListState state_;
};

}  // namespace qv
