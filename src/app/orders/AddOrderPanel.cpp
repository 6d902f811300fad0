/*
 * Assembles the order editor from the shared document editor's sections and keeps the widgets in
 * step with state_. The constructor builds the card and the bottom bar, then starts reading the
 * document; opened() sets the focus and refresh() copies the state into the widgets. A save takes
 * a draft from state_, runs OrderSaving on it and comes back through showOutcome(), which may
 * return to the order list.
 */
#include "app/orders/AddOrderPanel.h"

#include "app/common/AppColors.h"
#include "app/common/CustomButton.h"
#include "app/documents/EditorSections.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/preview/DocumentPdfSources.h"
#include "app/preview/PdfEditorButtons.h"
#include "app/share/WhatsAppLauncherButton.h"
#include "services/orders/OrderSaving.h"
#include "services/settings/ConfigService.h"

#include <QStyle>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kAddOrderScreenCaller = "AddOrderPanel";

}  // namespace

AddOrderPanel::AddOrderPanel(const Company& company, const std::optional<Order>& order, const QString& orderType,
                             bool readOnly, ScreenMode mode, QWidget* parent)
    : DocumentEditor(company, parent, company, order, orderType.toStdString(), readOnly, mode) {
    setObjectName(QStringLiteral("AddOrderPanel"));
    buildEditor(
        state_.docLabel(), order, [this](QWidget* card, QVBoxLayout* column) { fillCard(card, column); },
        [this, stored = order.has_value()](QWidget* bar) {
            if (stored) addPreviewButton(bar);
        },
        order ? QStringLiteral("Update Order") : QStringLiteral("Create Order"));
    // Preview and print draw the order as the editor holds it, saved or not.
    pdfButtons_ = new PdfEditorButtons(this, [this] { return DocumentPdfSources::orderEditor(state_); },
                                       ConfigService::instance().uiColor());
    if (order && state_.isSaleOrder()) WhatsAppLauncherButton::addTo(this, order->partyMobile);
    // The read works on copies of the company and the order, so it does not depend on the panel's
    // own state while it runs.
    openDocument([company = company_, order = state_.order()] { return OrderEditor::read(company, order); },
                 kAddOrderScreenCaller);
}

void AddOrderPanel::addItem() { enterItem(state_.stockRules(), kAddOrderScreenCaller); }

void AddOrderPanel::fillCard(QWidget* card, QVBoxLayout* column) {
    // The side of the order changes only the wording of the advance: received on a sale, paid on a
    // purchase.
    const bool sale = state_.isSaleOrder();
    column->addWidget(headerRow(card, QStringLiteral("Order Date"), QStringLiteral("Delivery Date")));
    column->addSpacing(16);
    addPartyBlocks(card, column, QStringLiteral("Shipping Details *"));
    column->addSpacing(12);
    column->addWidget(itemSection(card, true));
    column->addSpacing(12);
    column->addWidget(paymentSection(card,
                                     sale ? QStringLiteral("Marked as Fully Received") : QStringLiteral("Marked as Fully Paid"),
                                     sale ? QStringLiteral("Advance Received") : QStringLiteral("Advance Paid")));
}

void AddOrderPanel::addPreviewButton(QWidget* bar) {
    // The click looks up pdfButtons_ when it happens, so this button can be created before the
    // constructor has set that member.
    auto* preview = new CustomButton(QStringLiteral("Preview"), AppColors::ui(), [this] { pdfButtons_->openPreview(); },
                                     style()->standardIcon(QStyle::SP_FileDialogContentsView), bar);
    preview->setObjectName(QStringLiteral("bottomPreviewButton"));
    EditorSections::addBarButton(bar, preview);
}

void AddOrderPanel::opened() {
    // The focus goes to the first thing still to be filled in: the party button while the billing
    // name is empty, otherwise the item button. A read-only document leaves the focus alone.
    if (!core().readOnly())
        (core().parties().bill().name.empty() ? billing_->partyButton() : itemRow_->itemButton())->setFocus();
}

void AddOrderPanel::refresh() {
    const std::optional<Order>& stored = state_.order();
    showNumber("Order", state_.orderNumber, stored.has_value());
    refreshShared();
    // One rule governs both flags, so the two parts of the payment section they control change
    // together.
    showPayment(state_.advanceEditable(), state_.advanceEditable());
    // A new order has no stored round-off and counts as 0 here; a stored one brings its own
    // amount.
    totals_->show(totalsOf(core(), stored ? stored->roundOffPaise : 0));
    showActions(stored.has_value(), core().saving);
}

void AddOrderPanel::save() {
    // Nothing is saved from a read-only document, nor while itemBusy_ is set, so a draft is not
    // taken in the middle of an item's work.
    if (core().readOnly() || itemBusy_) return;
    // The work receives the draft as its argument and captures nothing, so it cannot touch the
    // panel or its widgets.
    runSaveOrPost(state_.beginSave(), [](const OrderDraft& draft) { return OrderSaving::run(draft); });
}

void AddOrderPanel::showOutcome(const EditorOutcome& outcome) {
    showMessages(outcome, kAddOrderScreenCaller);
    // The messages come first, as leaving for the list is the last thing this panel does with an
    // outcome.
    if (outcome.next == EditorOutcome::Next::BackToList) goBackToList();
}

void AddOrderPanel::goBackToList() { ScreenRoutes::openOrderList(this, company_, state_.orderType()); }

}  // namespace qv
