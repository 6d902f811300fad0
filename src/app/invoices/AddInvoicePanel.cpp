/*
 * Builds the invoice editor on top of the shared document editor and connects it to the state
 * object that holds the decisions. The constructor builds the card, adds the extras that suit the
 * document, and starts the opening read last. User actions change the state or ask it for a draft,
 * and the outcome of a save or post comes back through showOutcome, which tells the messages and
 * then navigates or stays. refresh draws the widgets from the state.
 */
#include "app/invoices/AddInvoicePanel.h"

#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/documents/EditorSections.h"
#include "app/edocuments/EDocumentSubject.h"
#include "app/documents/TotalsPanel.h"
#include "app/documents/UiConfirm.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/preview/DocumentPdfSources.h"
#include "app/preview/PdfEditorButtons.h"
#include "app/share/WhatsAppLauncherButton.h"
#include "base/AppLogger.h"
#include "domain/TransactionType.h"
#include "services/edocuments/EwayBillService.h"
#include "services/invoices/InvoicePosting.h"
#include "services/invoices/InvoiceSaving.h"
#include "services/settings/ConfigService.h"

#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kAddInvoiceScreenCaller = "AddInvoicePanel";

}  // namespace

AddInvoicePanel::AddInvoicePanel(const Company& company, const std::optional<Invoice>& invoice, const QString& docType,
                                 bool readOnly, ScreenMode mode, QWidget* parent)
    : DocumentEditor(company, parent, company, invoice, docType.toStdString(), readOnly, mode) {
    setObjectName(QStringLiteral("AddInvoicePanel"));
    buildEditor(state_.docLabel(), invoice,
                [this](QWidget* card, QVBoxLayout* column) { fillCard(card, column); });
    // Preview and print draw the document as the editor holds it.
    pdfButtons_ = new PdfEditorButtons(this, [this] { return DocumentPdfSources::invoiceEditor(state_); },
                                       ConfigService::instance().uiColor());
    // The document callback dereferences state_.invoice(), so the controls are made only when an
    // invoice was passed in. The preview callback is left empty here, and generationTransport
    // stays unset, which selects the transport dialog.
    if (readOnly && invoice && invoice->status == "POSTED" && state_.docType() == TransactionType::sale) {
        showEDocuments({company_, [this] { return state_.invoice()->toJson(); }, [this] { return core().lines; }, "INV",
                        EwayBillService::forInvoice(), {}});
    }
    // Stays null for a purchase or a new invoice, so refresh has to test it. It is hidden at
    // first, until refresh decides whether the document may be sent.
    if (invoice && state_.docType() == TransactionType::sale) {
        whatsApp_ = WhatsAppLauncherButton::addTo(this, invoice->partyMobile);
        whatsApp_->setVisible(false);
    }
    // Captures copies of the company and invoice, so the read does not touch the panel's own
    // members.
    openDocument([company = company_, invoice = state_.invoice()] { return InvoiceEditor::read(company, invoice); },
                 kAddInvoiceScreenCaller);
}

void AddInvoicePanel::fillCard(QWidget* card, QVBoxLayout* column) {
    const std::string& label = state_.docLabel().empty() ? InvoiceEditor::resolveLabel(state_.docType())
                                                         : state_.docLabel();
    column->addWidget(headerRow(card, QString::fromStdString(label) + QStringLiteral(" Date")));
    column->addSpacing(16);
    column->addWidget(referenceRow(card, QStringLiteral("Reference No.")));
    reference_->setPlaceholderText(QStringLiteral("Reference No."));
    reference_->setMaxLength(50);
    // textEdited reports only the user's typing. Text set by code does not start a lookup.
    connect(reference_, &QLineEdit::textEdited, this, &AddInvoicePanel::lookUpOrder);
    column->addSpacing(16);
    addPartyBlocks(card, column, QStringLiteral("Shipping Details"));
    column->addSpacing(12);
    column->addWidget(itemSection(card, true));
    column->addSpacing(12);
    const bool purchase = state_.docType() == TransactionType::purchase;
    column->addWidget(paymentSection(card, purchase ? QStringLiteral("Marked as Fully Paid") : QStringLiteral("Marked as Fully Received"),
                                     purchase ? QStringLiteral("Amount Paid") : QStringLiteral("Amount Received")));
}

// Puts the focus where work continues: on the party button while no billing name is set, otherwise
// on the item button. A read-only document takes no focus here.
void AddInvoicePanel::opened() {
    if (!core().readOnly()) (core().parties().bill().name.empty() ? billing_->partyButton() : itemRow_->itemButton())->setFocus();
}

void AddInvoicePanel::refresh() {
    const bool readOnly = core().readOnly();
    const std::optional<Invoice>& stored = state_.invoice();
    showNumber(state_.docLabel(), state_.docNumber, stored && stored->docNumber && !stored->docNumber->empty());
    refreshShared();
    showPayment(!readOnly && !core().isCashBillParty(), !readOnly);
    refreshTotals();
    // Needs a stored invoice, then either the posted status or a cash-bill party. An unposted but
    // stored cash bill counts; a new one does not.
    const bool documentShown = stored && (stored->status == "POSTED" || core().isCashBillParty());
    showActions(documentShown, core().saving);
    if (whatsApp_) whatsApp_->setVisible(documentShown);
}

void AddInvoicePanel::refreshTotals() {
    // An invoice not stored yet has no round-off of its own, so 0 is passed.
    totals_->show(totalsOf(core(), state_.invoice() ? state_.invoice()->roundOffPaise : 0));
}

void AddInvoicePanel::addItem() { enterItem(state_.stockRules(), kAddInvoiceScreenCaller); }

// Stores the reference even when it was cleared, but an empty one starts no lookup. The query
// works on copies of the text, type and date as they are at this keystroke; its answer is applied
// to the state.
void AddInvoicePanel::lookUpOrder(const QString& text) {
    core().refNo = text.toStdString();
    if (text.isEmpty()) return;
    lookUpReference(
        [text = text.toStdString(), company = company_, docType = state_.docType(), date = core().docDate] {
            return InvoiceEditor::readOrder(text, company, docType, date);
        },
        [this](const InvoiceEditor::OrderLookup& lookup) { state_.applyOrderLookup(lookup); }, kAddInvoiceScreenCaller);
}

void AddInvoicePanel::runAction(bool posting) {
    // Read-only and busy are tested before beginPost or beginSave, so a second click during a
    // running action does not start another draft.
    if (core().readOnly() || busy()) return;
    if (posting && !post_) return;
    const ConfirmQuestion confirm = UiConfirm::over(this);
    if (posting) {
        // An invoice that was never stored passes an empty status.
        runSaveOrPost(state_.beginPost(state_.invoice() ? state_.invoice()->status : std::string()),
                  [confirm](const InvoiceDraft& draft) { return InvoicePosting::run(draft, confirm); });
    } else {
        runSaveOrPost(state_.beginSave(), [confirm](const InvoiceDraft& draft) { return InvoiceSaving::run(draft, confirm); });
    }
}

void AddInvoicePanel::showOutcome(const EditorOutcome& outcome) {
    showMessages(outcome, kAddInvoiceScreenCaller);
    switch (outcome.next) {
    case EditorOutcome::Next::OpenSaved:
        // Without a saved invoice there is nothing to open, so the panel stays as it is after the
        // messages.
        if (outcome.savedInvoice)
            ScreenRoutes::openInvoice(this, company_, outcome.savedInvoice, state_.docType(), ScreenMode::edit);
        break;
    case EditorOutcome::Next::BackToList:
        goBackToList();
        break;
    case EditorOutcome::Next::Stay:
        break;
    }
}

void AddInvoicePanel::goBackToList() { ScreenRoutes::openInvoiceList(this, company_, state_.docType()); }

}  // namespace qv
