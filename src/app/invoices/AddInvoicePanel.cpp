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
    if (readOnly && invoice && invoice->status == "POSTED" && state_.docType() == TransactionType::sale) {
        showEDocuments({company_, [this] { return state_.invoice()->toJson(); }, [this] { return core().lines; }, "INV",
                        EwayBillService::forInvoice(), {}});
    }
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
    connect(reference_, &QLineEdit::textEdited, this, &AddInvoicePanel::lookUpOrder);
    column->addSpacing(16);
    addPartyBlocks(card, column, QStringLiteral("Shipping Details"));
    column->addSpacing(12);
    column->addWidget(itemSection(card, true));
    column->addSpacing(12);
    column->addWidget(buildPaymentSection(card));
}

QWidget* AddInvoicePanel::buildPaymentSection(QWidget* parent) {
    const bool purchase = state_.docType() == TransactionType::purchase;
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    addInterStateBox(section, layout);
    fullyPaid_ = new QCheckBox(purchase ? QStringLiteral("Marked as Fully Paid") : QStringLiteral("Marked as Fully Received"),
                               section);
    fullyPaid_->setObjectName(QStringLiteral("fullyPaid"));
    connect(fullyPaid_, &QCheckBox::clicked, this, [this](bool checked) {
        core().setFullyPaid(checked);
        refresh();
    });
    layout->addWidget(fullyPaid_);
    layout->addSpacing(8);
    auto* row = new QHBoxLayout;
    received_ = EditorCells::textCell(section);
    received_->setObjectName(QStringLiteral("receivedField"));
    received_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*(\\.\\d{0,2})?$")), received_));
    connect(received_, &QLineEdit::textEdited, this, [this](const QString& text) { core().received = text.toStdString(); });
    row->addWidget(EditorSections::labelled(purchase ? QStringLiteral("Amount Paid") : QStringLiteral("Amount Received"),
                                            received_, section),
                   1);
    row->addSpacing(12);
    row->addWidget(EditorSections::labelled(QStringLiteral("Payment Mode"), makePaymentMode(section), section), 1);
    layout->addLayout(row);
    layout->addSpacing(12);
    addNotesField(section, layout);
    return EditorSections::box(section, parent);
}

void AddInvoicePanel::opened() {
    if (!core().readOnly()) (core().parties().bill().name.empty() ? billing_->partyButton() : itemRow_->itemButton())->setFocus();
}

void AddInvoicePanel::refresh() {
    const bool readOnly = core().readOnly();
    const std::optional<Invoice>& stored = state_.invoice();
    showNumber(state_.docLabel(), state_.docNumber, stored && stored->docNumber && !stored->docNumber->empty());
    refreshShared();
    interState_->setVisible(TotalsRows::registered(company_));
    fullyPaid_->setChecked(core().fullyPaid());
    fullyPaid_->setEnabled(!readOnly && !core().isCashBillParty());
    EditorCells::setText(received_, QString::fromStdString(core().received));
    received_->setEnabled(!readOnly && !core().fullyPaid());
    refreshTotals();
    showActions(stored && (stored->status == "POSTED" || core().isCashBillParty()), core().saving);
}

void AddInvoicePanel::refreshTotals() {
    totals_->show(totalsOf(core(), state_.invoice() ? state_.invoice()->roundOffPaise : 0));
}

void AddInvoicePanel::addItem() {
    if (core().readOnly() || busy()) return;
    auto begun = state_.beginItemEntry();
    if (auto* refusal = std::get_if<EditorOutcome>(&begun)) {
        refresh();
        showOutcome(*refusal);
        return;
    }
    const InvoiceEditor::ItemEntryRequest request = std::get<InvoiceEditor::ItemEntryRequest>(begun);
    itemBusy_ = true;
    itemRow_->addButton()->setEnabled(false);
    AsyncTask::run(
        this, [request] { return InvoiceEditor::readItemFacts(request); },
        [this, request](InvoiceEditor::ItemFacts facts) {
            itemBusy_ = false;
            const EditorOutcome outcome = state_.finishItemEntry(request, facts, UiConfirm::over(this));
            refresh();
            showOutcome(outcome);
            if (outcome.done) itemRow_->itemButton()->setFocus();
        },
        [this](const QString& error) {
            itemBusy_ = false;
            refresh();
            SnackBar::show(this, error, SnackBar::failure(), 4000);
        });
}

void AddInvoicePanel::lookUpOrder(const QString& text) {
    core().refNo = text.toStdString();
    if (text.isEmpty()) return;
    lookUpReference(
        [text = text.toStdString(), company = company_, docType = state_.docType()] {
            return InvoiceEditor::readOrder(text, company, docType);
        },
        [this](const InvoiceEditor::OrderLookup& lookup) { state_.applyOrderLookup(lookup); }, kAddInvoiceScreenCaller);
}

void AddInvoicePanel::runAction(bool posting) {
    if (core().readOnly() || itemBusy_) return;
    if (posting && !post_) return;
    const ConfirmQuestion confirm = UiConfirm::over(this);
    if (posting) {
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
