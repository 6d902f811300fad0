/*
 * Lists sale or purchase orders as cards and carries out what is chosen on them: opening,
 * deleting, changing the status or converting to an invoice. Status changes and conversions first
 * ask the user, then go through runOrderAction(), which runs the work as an AsyncTask and reports
 * its result. busy_ holds the ids of orders with such work under way, so a second one on the same
 * order is refused while other orders stay usable.
 */
#include "app/orders/OrderScreen.h"

#include "app/common/AsyncTask.h"
#include "app/common/Common.h"
#include "app/common/SnackBar.h"
#include "app/documents/UiConfirm.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/preview/DocumentPdfSources.h"
#include "db/documents/OrderRepo.h"
#include "services/orders/OrderConversion.h"
#include "services/orders/OrderStatusChange.h"

namespace qv {

OrderScreen::OrderScreen(const Company& company, const QString& orderType, QWidget* parent)
    : DocumentListScreen(company, parent), state_(orderType.toStdString(), company.companyId) {
    setObjectName(QStringLiteral("OrderScreen"));
    build({QString::fromStdString(state_.title()),
           {QString::fromStdString(state_.searchHint()), QString::fromStdString(state_.addLabel()),
            QString::fromStdString(state_.emptyText()), QString::fromStdString(state_.endText())},
           OrderListState::kPageSize,
           OrderListState::kSearchDebounceMs,
           QStringLiteral("Load orders failed: ")});
    // Loading begins only after build() has set up the list, and in this constructor because the
    // base cannot reach this class's overrides or state_ while it is being built.
    reload();
}

bool OrderScreen::isBusy(const std::string& orderEntryId) const {
    return busy_.contains(QString::fromStdString(orderEntryId));
}

std::optional<DocumentListPane::Search> OrderScreen::search(const QString& text) const {
    return state_.search(text.toStdString());
}

QWidget* OrderScreen::makeCard(const Json& row, QWidget* parent) {
    const Order order = Order::fromJson(row);
    DocumentCard::Content content =
        cardContent(OrderListState::cardTitle(order), order.orderDate, order.status, order.payableAmountPaise);
    // This replaces the status that cardContent() filled in, adding a tooltip and a colour of its
    // own. A QColor made from a QRgb ignores the alpha part, so the chip colour is always opaque.
    content.status = {QString::fromStdString(order.status), QStringLiteral("Show Status"),
                      QColor(QRgb(OrderStatusChange::chipColour(order.status)))};
    content.pdfButtons = true;
    auto* card = new DocumentCard(content, parent);
    connectPdf(card, [this, order] { return DocumentPdfSources::orderList(company_, order); });
    // Each entry copies the order and its status, because the loop variable and the local order
    // are gone by the time the user picks one.
    for (const std::string& status : OrderStatusChange::statusesOffered(order.status, state_.orderType()))
        card->addStatusEntry(QString::fromStdString(status), [this, order, status] { changeStatus(order, status); });

    const OrderListState::Menu menu = OrderListState::menuOf(order);
    card->setActivation([this, order] { openEditor(order, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("View"), true, [this, order] { openEditor(order, ScreenMode::view); });
    // Actions the order does not allow are left out of the menu altogether, whereas View is there
    // for each order.
    if (menu.edit)
        card->addMenuEntry(QStringLiteral("Edit"), true, [this, order] { openEditor(order, ScreenMode::edit); });
    if (menu.remove) card->addMenuEntry(QStringLiteral("Delete"), true, [this, order] { confirmDelete(order); });
    if (menu.convert)
        card->addMenuEntry(QString::fromStdString(state_.convertLabel()), true, [this, order] { convert(order); });
    return card;
}

void OrderScreen::openEditor(const std::optional<Order>& order, ScreenMode mode) {
    ScreenRoutes::openOrder(this, company_, order, state_.orderType(), mode);
}

void OrderScreen::confirmDelete(const Order& order) {
    if (!Common::showConfirmDialog(this, QStringLiteral("Delete Order"),
                                   QString::fromStdString(OrderListState::deleteQuestion(order))))
        return;
    removeThenReload([id = order.orderEntryId, companyId = company_.companyId] {
        return OrderRepo::deleteOrder(id, companyId);
    });
}

void OrderScreen::changeStatus(const Order& order, const std::string& status) {
    // Picking the status the order already has does nothing, and no question is asked while work
    // on the order is still running.
    if (status == order.status || isBusy(order.orderEntryId)) return;
    if (!Common::showConfirmDialog(this, QStringLiteral("Confirm Status Change"),
                                   QString::fromStdString(OrderStatusChange::confirmQuestion(order.status, status))))
        return;
    // The second question appears only when asksAboutAdvance() says so. Answering no to it does
    // not cancel the change: the status still changes, with returnAdvance false, the same value as
    // when the question was not needed.
    const bool returnAdvance = OrderStatusChange::asksAboutAdvance(order, status) &&
                               Common::showConfirmDialog(this, QStringLiteral("Advance Return?"),
                                                         QString::fromStdString(OrderStatusChange::advanceQuestion(order)));
    runOrderAction(
        order,
        [companyId = company_.companyId, order, status, returnAdvance] {
            // The run gets the order as the card showed it, along with both answers, and needs
            // nothing more from the screen.
            return OrderStatusChange::run(companyId, order, status, returnAdvance);
        },
        QString::fromLatin1(OrderStatusChange::kFailed));
}

void OrderScreen::convert(const Order& order) {
    if (isBusy(order.orderEntryId)) return;
    const std::string side = OrderConversion::sideWord(order.orderType);
    if (!Common::showConfirmDialog(this, QString::fromStdString("Convert to " + side),
                                   QString::fromStdString(OrderConversion::question(order.orderType))))
        return;
    // The confirm object is made here, before the task starts, and handed over so that the
    // conversion can put questions of its own over this screen.
    runOrderAction(
        order,
        [company = company_, order, confirm = UiConfirm::over(this)] {
            return OrderConversion::run(company, order, confirm);
        },
        QString::fromStdString("Failed to convert order to " + OrderConversion::invoiceTypeOf(order.orderType)));
}

void OrderScreen::runOrderAction(const Order& order, std::function<SaveResult()> action,
                                 const QString& failure) {
    const QString id = QString::fromStdString(order.orderEntryId);
    // Checked again although both callers have checked, since they did so before their questions
    // and the work only starts now.
    if (busy_.contains(id)) return;
    // The id is entered before the task starts and both callbacks take it out again. A path that
    // missed this would leave the order locked for as long as the screen lives.
    busy_.insert(id);
    AsyncTask::run(
        this, std::move(action),
        [this, id](SaveResult result) {
            busy_.remove(id);
            const EditorOutcome& outcome = result.outcome;
            // The two messages are independent of each other and of done: an outcome may carry an
            // error and a success text, and both are then shown.
            if (!outcome.error.empty())
                SnackBar::show(this, QString::fromStdString(outcome.error), SnackBar::failure(), 4000);
            if (!outcome.success.empty())
                SnackBar::show(this, QString::fromStdString(outcome.success), SnackBar::success(), 4000);
            // The cards show the order's new status and what it now allows.
            if (outcome.done) reload();
        },
        [this, id, failure](const QString& error) {
            busy_.remove(id);
            // This callback handles an error of the task itself, as opposed to one reported inside
            // a SaveResult. The list is not reloaded, and the text starts with the caller's
            // wording and a colon, such as "Failed to convert order to ...: ".
            showFailure(failure + QStringLiteral(": "), error);
        });
}

}  // namespace qv
