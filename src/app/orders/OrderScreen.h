#pragma once

#include "app/documents/DocumentListScreen.h"
#include "domain/Company.h"
#include "domain/Order.h"
#include "domain/ScreenMode.h"
#include "services/documents/SaveResult.h"
#include "services/orders/OrderListState.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace qv {

// The sale or the purchase orders of the company, newest first and paged while the user scrolls,
// with search. Each card's status chip changes the order's status (cancelling may return its
// advance); its menu opens, edits, deletes or converts the order into an invoice; its buttons print
// or save it as PDF.
class OrderScreen : public DocumentListScreen {
    Q_OBJECT
public:
    OrderScreen(const Company& company, const QString& orderType, QWidget* parent = nullptr);

    const OrderListState& state() const { return state_; }
    // An order whose status change or conversion is still running takes no second one.
    bool isBusy(const std::string& orderEntryId) const;

protected:
    PagedLoader::Fetch pages() const override { return state_.pages(); }
    std::optional<DocumentListPane::Search> search(const QString& text) const override;
    QWidget* makeCard(const Json& row, QWidget* parent) override;
    void openNew() override { openEditor(std::nullopt, ScreenMode::create); }

private:
    void openEditor(const std::optional<Order>& order, ScreenMode mode);
    void confirmDelete(const Order& order);
    void changeStatus(const Order& order, const std::string& status);
    void convert(const Order& order);
    // Runs `action` on a worker for `order`, one at a time per order, then shows its outcome and
    // reads the list again when it did its work.
    void runOrderAction(const Order& order, std::function<SaveResult()> action, const QString& failure);

    OrderListState state_;
    QSet<QString> busy_;
};

}  // namespace qv
