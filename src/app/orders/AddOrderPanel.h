#pragma once

#include "app/documents/DocumentEditor.h"
#include "domain/Company.h"
#include "domain/Order.h"
#include "domain/ScreenMode.h"
#include "services/orders/OrderEditor.h"

#include <QString>

#include <optional>

namespace qv {

// The editor of one sale or purchase order: its number and the order and delivery dates, billing
// and shipping parties, the item row and lines, the advance with its payment mode and the notes,
// the totals, and "Create Order" / "Update Order" (a stored order also "Preview"). What it decides
// is OrderEditor's.
class AddOrderPanel : public DocumentEditor<OrderEditor> {
    Q_OBJECT
public:
    AddOrderPanel(const Company& company, const std::optional<Order>& order, const QString& orderType, bool readOnly,
                  ScreenMode mode, QWidget* parent = nullptr);

    void addItem() override;
    void save() override;
    // An order is never posted; it becomes an invoice from the order list.
    void post() override {}

protected:
    void refresh() override;
    std::optional<std::string> partyFilter() const override { return state_.partyType(); }
    void goBackToList() override;
    void opened() override;
    void showOutcome(const EditorOutcome& outcome) override;

private:
    void fillCard(QWidget* card, QVBoxLayout* column);
    // A stored order's bottom bar opens the same preview as the title bar's icon.
    void addPreviewButton(QWidget* bar);
};

}  // namespace qv
