#pragma once

#include "app/documents/DocumentEditor.h"
#include "domain/Company.h"
#include "domain/Invoice.h"
#include "domain/ScreenMode.h"
#include "services/invoices/InvoiceEditor.h"

#include <QString>

#include <optional>

namespace qv {

// The editor of one sale or purchase invoice: header and dates, the order reference, billing and
// shipping parties, the item row and lines, payment and notes, the totals, and Save / Update and
// "Mark as Posted". What it decides is InvoiceEditor's.
class AddInvoicePanel : public DocumentEditor<InvoiceEditor> {
    Q_OBJECT
public:
    AddInvoicePanel(const Company& company, const std::optional<Invoice>& invoice, const QString& docType,
                    bool readOnly, ScreenMode mode, QWidget* parent = nullptr);

    void addItem() override;
    void save() override { runAction(false); }
    void post() override { runAction(true); }

protected:
    void refresh() override;
    std::optional<std::string> partyFilter() const override { return state_.partyType(); }
    void goBackToList() override;
    void opened() override;
    void showOutcome(const EditorOutcome& outcome) override;

private:
    void fillCard(QWidget* card, QVBoxLayout* column);
    void refreshTotals();
    void lookUpOrder(const QString& text);
    void runAction(bool posting);

    // Shown with Preview and Print only: a draft is not yet a document to send.
    QWidget* whatsApp_ = nullptr;
};

}  // namespace qv
