#include "app/invoices/AddInvoicePanel.h"

#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/documents/EditorSections.h"
#include "app/documents/TotalsPanel.h"
#include "app/documents/UiConfirm.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/preview/DocumentPdfSources.h"
#include "app/preview/PdfEditorButtons.h"
#include "base/AppLogger.h"
#include "services/invoices/InvoicePosting.h"
#include "services/invoices/InvoiceSaving.h"
#include "services/settings/ConfigService.h"

#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kAddInvoiceScreenCaller = "AddInvoicePanel";

QString invoicePanelText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

AddInvoicePanel::AddInvoicePanel(const Company& company, const std::optional<Invoice>& invoice, const QString& docType,
                                 bool readOnly, ScreenMode mode, QWidget* parent)
    : DocumentEditor(company, parent, company, invoice, docType.toStdString(), readOnly, mode) {
    setObjectName(QStringLiteral("AddInvoicePanel"));
    const std::string_view modeLabel = state_.mode().label();
    buildFrame({QString::fromUtf8(modeLabel.data(), int(modeLabel.size())) + QLatin1Char(' ') +
                    invoicePanelText(AddInvoicePanelState::resolveLabel(state_.docType())),
                !state_.readOnly(), invoice.has_value(), invoice && invoice->status == "DRAFT",
                [this](QWidget* card, QVBoxLayout* column) { fillCard(card, column); }});
    connectState();
    // Preview and print draw the document as the editor holds it.
    new PdfEditorButtons(this, [this] { return DocumentPdfSources::invoiceEditor(state_); }, ConfigService::instance().uiColor());
    load();
}

void AddInvoicePanel::fillCard(QWidget* card, QVBoxLayout* column) {
    const std::string& label = state_.docLabel().empty() ? AddInvoicePanelState::resolveLabel(state_.docType())
                                                         : state_.docLabel();
    column->addWidget(headerRow(card, invoicePanelText(label) + QStringLiteral(" Date")));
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
    const bool purchase = state_.docType() == "PURCHASE";
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    addInterStateBox(section, layout);
    fullyPaid_ = new QCheckBox(purchase ? QStringLiteral("Marked as Fully Paid") : QStringLiteral("Marked as Fully Received"),
                               section);
    fullyPaid_->setObjectName(QStringLiteral("fullyPaid"));
    connect(fullyPaid_, &QCheckBox::clicked, this, [this](bool checked) {
        state_.setFullyPaid(checked);
        refresh();
    });
    layout->addWidget(fullyPaid_);
    layout->addSpacing(8);
    auto* row = new QHBoxLayout;
    received_ = EditorCells::textCell(section);
    received_->setObjectName(QStringLiteral("receivedField"));
    received_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*(\\.\\d{0,2})?$")), received_));
    connect(received_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.received = text.toStdString(); });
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

void AddInvoicePanel::load() {
    showLoading();
    AsyncTask::run(
        this, [company = company_, invoice = state_.invoice()] { return AddInvoicePanelState::read(company, invoice); },
        [this](AddInvoicePanelState::Loaded loaded) {
            state_.apply(loaded);
            refresh();
            showContent();
            if (!state_.readOnly()) (state_.parties().bill().name.empty() ? billing_->partyButton() : itemRow_->itemButton())->setFocus();
        },
        [this](const QString& error) {
            // Loading never stops the editor: it shows what there is.
            AppLogger::e("❌ INIT ERROR: ", kAddInvoiceScreenCaller, error.toStdString());
            state_.loading = false;
            refresh();
            showContent();
        });
}

void AddInvoicePanel::refresh() {
    const bool readOnly = state_.readOnly();
    const std::optional<Invoice>& stored = state_.invoice();
    showNumber(state_.docLabel(), state_.docNumber, stored && stored->docNumber && !stored->docNumber->empty());
    refreshShared();
    interState_->setVisible(TotalsRows::registered(company_));
    fullyPaid_->setChecked(state_.fullyPaid());
    fullyPaid_->setEnabled(!readOnly && !state_.isCashBillParty());
    EditorCells::setText(received_, invoicePanelText(state_.received));
    received_->setEnabled(!readOnly && !state_.fullyPaid());
    refreshTotals();
    showActions(stored && (stored->status == "POSTED" || state_.isCashBillParty()), state_.saving);
}

void AddInvoicePanel::refreshTotals() {
    const ConfigService& config = ConfigService::instance();
    TotalsPanel::Content content;
    content.rows = TotalsRows::rows(state_.totals(), {TotalsRows::registered(company_), config.getBool("invoice_tax_breakdown"),
                                                      config.getBool("tax_cess_isApplicable"), state_.isInterState()});
    content.roundOffLink = !state_.readOnly();
    content.roundOffEnabled = state_.roundOffEnabled();
    content.roundOffPaise = state_.roundOffPaise();
    content.roundOffRow = TotalsRows::showsRoundOff(state_.roundOffEnabled(), state_.roundOffPaise(),
                                                    state_.invoice() ? state_.invoice()->roundOffPaise : 0);
    content.totalPaise = state_.payableAmountPaise();
    content.words = content.totalPaise > 0;
    totals_->show(content);
}

void AddInvoicePanel::addItem() {
    if (state_.readOnly() || busy()) return;
    auto begun = state_.beginItemEntry();
    if (auto* refusal = std::get_if<EditorOutcome>(&begun)) {
        refresh();
        showOutcome(*refusal);
        return;
    }
    const AddInvoicePanelState::ItemEntryRequest request = std::get<AddInvoicePanelState::ItemEntryRequest>(begun);
    itemBusy_ = true;
    itemRow_->addButton()->setEnabled(false);
    AsyncTask::run(
        this, [request] { return AddInvoicePanelState::readItemFacts(request); },
        [this, request](AddInvoicePanelState::ItemFacts facts) {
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
    state_.refNo = text.toStdString();
    if (text.isEmpty()) return;
    AsyncTask::run(
        this,
        [text = text.toStdString(), company = company_, docType = state_.docType()] {
            return AddInvoicePanelState::readOrder(text, company, docType);
        },
        [this](AddInvoicePanelState::OrderLookup lookup) {
            state_.applyOrderLookup(lookup);
            refresh();
        },
        [](const QString& error) { AppLogger::i("Ref lookup failed: " + error.toStdString(), kAddInvoiceScreenCaller); });
}

void AddInvoicePanel::runAction(bool posting) {
    if (state_.readOnly() || itemBusy_) return;
    if (posting && !post_) return;
    auto begun = posting ? state_.beginPost(state_.invoice() ? state_.invoice()->status : std::string())
                         : state_.beginSave();
    if (auto* refusal = std::get_if<EditorOutcome>(&begun)) {
        showOutcome(*refusal);
        return;
    }
    refresh();  // the buttons show the action running
    const InvoiceDraft draft = std::get<InvoiceDraft>(begun);
    const ConfirmQuestion confirm = UiConfirm::over(this);
    AsyncTask::run(
        this,
        [draft, confirm, posting] {
            return posting ? InvoicePosting::run(draft, confirm) : InvoiceSaving::run(draft, confirm);
        },
        [this](InvoiceActionResult result) {
            const EditorOutcome outcome = state_.finish(result);
            refresh();
            showOutcome(outcome);
        },
        [this](const QString& error) {
            // The jobs report their failures in the outcome; this is the unexpected rest.
            state_.finish(InvoiceActionResult{EditorOutcome::refused(error.toStdString()), std::nullopt});
            refresh();
            SnackBar::show(this, error, SnackBar::failure(), 4000);
        });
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
