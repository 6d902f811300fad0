#pragma once

#include "app/documents/DocumentEditor.h"
#include "domain/Company.h"
#include "domain/QuoProforma.h"
#include "domain/ScreenMode.h"
#include "services/quotations/QuotationEditor.h"

#include <QString>

#include <optional>

namespace qv {

// The editor of one quotation or proforma invoice: number, date and validity, (for a proforma) the
// order it copies, billing and shipping parties, the item row and lines, notes, the totals with
// round-off, and "Save"/"Update" with the document's name. What it decides is QuotationEditor's.
class AddQuotationPanel : public DocumentEditor<QuotationEditor> {
    Q_OBJECT
public:
    AddQuotationPanel(const Company& company, const std::optional<QuoProforma>& document, const QString& docType,
                      bool readOnly, ScreenMode mode, QWidget* parent = nullptr);

    bool isBusy() const { return busy(); }

    void addItem() override;
    void save() override;
    void post() override {}

protected:
    void refresh() override;
    std::optional<std::string> partyFilter() const override { return std::string("Customer"); }
    bool posts() const override { return false; }
    void goBackToList() override;
    void opened() override;
    void showOutcome(const EditorOutcome& outcome) override;

private:
    void fillCard(QWidget* card, QVBoxLayout* column);
    QWidget* buildNotesSection(QWidget* parent);
    void lookUpOrder(const QString& text);
};

}  // namespace qv
