#include "app/invoices/AddInvoicePanel.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/CustomButton.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "app/invoices/EditorCells.h"
#include "app/invoices/EditorSections.h"
#include "app/invoices/InvoiceEditorLauncher.h"
#include "app/invoices/ItemEntryRow.h"
#include "app/invoices/LineCards.h"
#include "app/invoices/PartyBlock.h"
#include "app/invoices/TotalsPanel.h"
#include "app/invoices/TotalsRows.h"
#include "app/preview/DocumentPdfSources.h"
#include "app/preview/PdfEditorButtons.h"
#include "app/invoices/UiConfirm.h"
#include "app/search/ItemSearchSheet.h"
#include "app/search/PartySearchSheet.h"
#include "base/AppLogger.h"
#include "domain/PaymentMode.h"
#include "services/ConfigService.h"
#include "services/invoices/InvoicePosting.h"
#include "services/invoices/InvoiceSaving.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kAddInvoiceScreenCaller = "AddInvoicePanel";

QString invoicePanelText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

AddInvoicePanel::AddInvoicePanel(const Company& company, const std::optional<Invoice>& invoice, const QString& docType,
                                 bool readOnly, ScreenMode mode, QWidget* parent)
    : QWidget(parent), company_(company), state_(company, invoice, docType.toStdString(), readOnly, mode) {
    setObjectName(QStringLiteral("AddInvoicePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pages_ = new QStackedWidget(this);
    auto* loading = new QWidget(pages_);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* busy = new QProgressBar(loading);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(240);
    loadingLayout->addWidget(busy, 0, Qt::AlignCenter);
    pages_->addWidget(loading);

    auto* content = new QWidget(pages_);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(buildTopBar());
    contentLayout->addWidget(buildBody(), 1);
    contentLayout->addWidget(buildBottomBar());
    pages_->addWidget(content);
    layout->addWidget(pages_);

    const auto shortcut = [this](const QKeySequence& keys, void (AddInvoicePanel::*action)()) {
        auto* s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this, action);
    };
    if (!state_.readOnly()) {
        shortcut(QKeySequence(Qt::Key_F2), &AddInvoicePanel::pickBillParty);
        shortcut(QKeySequence(Qt::Key_F3), &AddInvoicePanel::pickItem);
        shortcut(QKeySequence::Save, &AddInvoicePanel::save);
        shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &AddInvoicePanel::post);
    }
    // Preview and print draw the document as the editor holds it.
    new PdfEditorButtons(this, [this] { return DocumentPdfSources::invoiceEditor(state_); }, ConfigService::instance().uiColor());
    load();
}

QWidget* AddInvoicePanel::buildTopBar() {
    const ScreenMode mode = state_.mode();
    const QString title = QString::fromUtf8(mode.label().data(), int(mode.label().size())) + QLatin1Char(' ') +
                          invoicePanelText(AddInvoicePanelState::resolveLabel(state_.docType()));
    auto* bar = new TitleBar(title, true, this);
    connect(bar, &TitleBar::backClicked, this, &AddInvoicePanel::goBackToList);
    preview_ = EditorSections::barIcon(bar, QStyle::SP_FileDialogContentsView, QStringLiteral("Preview"),
                                       QStringLiteral("previewButton"));
    print_ = EditorSections::barIcon(bar, QStyle::SP_FileDialogDetailedView, QStringLiteral("Print"),
                                     QStringLiteral("printButton"));
    return bar;
}

QWidget* AddInvoicePanel::buildBody() {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* card = EditorSections::card(scroll);
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    column->addWidget(buildHeaderRow(card));
    column->addSpacing(16);
    reference_ = EditorCells::textCell(card);
    reference_->setObjectName(QStringLiteral("referenceField"));
    reference_->setPlaceholderText(QStringLiteral("Reference No."));
    reference_->setMaxLength(50);
    connect(reference_, &QLineEdit::textEdited, this, &AddInvoicePanel::lookUpOrder);
    column->addWidget(EditorSections::labelled(QStringLiteral("Reference No."), reference_, card));
    column->addSpacing(16);
    billing_ = new PartyBlock(QStringLiteral("Billing Details "), true, card);
    billing_->setObjectName(QStringLiteral("billingBlock"));
    connect(billing_, &PartyBlock::pickRequested, this, &AddInvoicePanel::pickBillParty);
    connect(billing_, &PartyBlock::fieldEdited, this, [this](PartyBinding::Field field, const QString& text) {
        state_.setBillingField(field, text.toStdString());
        refresh();
    });
    column->addWidget(billing_);
    shipBox_ = new QCheckBox(QStringLiteral("Ship to different party?"), card);
    shipBox_->setObjectName(QStringLiteral("shipToDifferent"));
    QFont bold = shipBox_->font();
    bold.setBold(true);
    shipBox_->setFont(bold);
    connect(shipBox_, &QCheckBox::clicked, this, [this](bool checked) {
        state_.setShipToDifferentParty(checked);
        refresh();
    });
    column->addWidget(shipBox_);
    shipping_ = new PartyBlock(QStringLiteral("Shipping Details"), false, card);
    shipping_->setObjectName(QStringLiteral("shippingBlock"));
    connect(shipping_, &PartyBlock::pickRequested, this, &AddInvoicePanel::pickShipParty);
    connect(shipping_, &PartyBlock::fieldEdited, this, [this](PartyBinding::Field field, const QString& text) {
        state_.setShippingField(field, text.toStdString());
        refresh();
    });
    column->addWidget(shipping_);
    column->addSpacing(12);
    column->addWidget(buildItemSection(card));
    column->addSpacing(12);
    column->addWidget(buildPaymentSection(card));
    column->addSpacing(12);
    totals_ = new TotalsPanel(card);
    connect(totals_, &TotalsPanel::roundOffToggled, this, [this] {
        state_.setRoundOffEnabled(!state_.roundOffEnabled());
        refresh();
    });
    column->addWidget(EditorSections::box(totals_, card));
    column->addStretch(1);
    scroll->setWidget(card);
    return scroll;
}

QWidget* AddInvoicePanel::buildHeaderRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    numberLabel_ = new QLabel(row);
    numberLabel_->setObjectName(QStringLiteral("documentNumber"));
    numberLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = numberLabel_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    numberLabel_->setFont(big);
    numberLabel_->setStyleSheet(QStringLiteral("color: #1976D2;"));
    layout->addWidget(numberLabel_, 1);
    docDate_ = EditorCells::dateBox(row);
    docDate_->setObjectName(QStringLiteral("docDate"));
    connect(docDate_, &QDateEdit::dateChanged, this, [this] { state_.docDate = EditorCells::dateOf(docDate_, state_.docDate); });
    dueDate_ = EditorCells::dateBox(row);
    dueDate_->setObjectName(QStringLiteral("dueDate"));
    connect(dueDate_, &QDateEdit::dateChanged, this, [this] { state_.dueDate = EditorCells::dateOf(dueDate_, state_.dueDate); });
    layout->addWidget(EditorSections::labelled(invoicePanelText(state_.docLabel().empty()
                                                                    ? AddInvoicePanelState::resolveLabel(state_.docType())
                                                                    : state_.docLabel()) +
                                                   QStringLiteral(" Date"),
                                               docDate_, row));
    layout->addSpacing(12);
    layout->addWidget(EditorSections::labelled(QStringLiteral("Due Date"), dueDate_, row));
    return row;
}

QWidget* AddInvoicePanel::buildItemSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditorSections::heading(QStringLiteral("Item"), true, section));
    layout->addSpacing(12);
    itemRow_ = new ItemEntryRow(true, section);
    connect(itemRow_, &ItemEntryRow::pickRequested, this, &AddInvoicePanel::pickItem);
    connect(itemRow_, &ItemEntryRow::addPressed, this, &AddInvoicePanel::addItem);
    connect(itemRow_, &ItemEntryRow::edited, this, [this](ItemEntryRow::Field field, const QString& text) {
        std::string& target = field == ItemEntryRow::Field::Qty        ? state_.row.qty
                              : field == ItemEntryRow::Field::Discount ? state_.row.discount
                                                                       : state_.row.rate;
        target = text.toStdString();
    });
    layout->addWidget(itemRow_);
    layout->addSpacing(12);
    lines_ = new LineCards(section);
    connect(lines_, &LineCards::editLine, this, [this](int index) {
        state_.editItem(std::size_t(index));
        refresh();
        itemRow_->qty()->setFocus();
        itemRow_->qty()->selectAll();
    });
    connect(lines_, &LineCards::removeLine, this, [this](int index) {
        state_.removeItem(std::size_t(index));
        refresh();
    });
    layout->addWidget(lines_);
    return EditorSections::box(section, parent);
}

QWidget* AddInvoicePanel::buildPaymentSection(QWidget* parent) {
    const bool purchase = state_.docType() == "PURCHASE";
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    interState_ = new QCheckBox(QStringLiteral("Inter-State?"), section);
    interState_->setObjectName(QStringLiteral("interState"));
    interState_->setEnabled(false);
    layout->addWidget(interState_);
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
    paymentMode_ = new QComboBox(section);
    paymentMode_->setObjectName(QStringLiteral("paymentMode"));
    for (const PaymentMode& mode : PaymentMode::values())
        paymentMode_->addItem(QString::fromUtf8(mode.label().data(), int(mode.label().size())));
    connect(paymentMode_, &QComboBox::activated, this, [this] {
        if (!paymentMode_->currentText().isEmpty()) state_.paymentMode = paymentMode_->currentText().toStdString();
    });
    row->addWidget(EditorSections::labelled(purchase ? QStringLiteral("Amount Paid") : QStringLiteral("Amount Received"),
                                            received_, section),
                   1);
    row->addSpacing(12);
    row->addWidget(EditorSections::labelled(QStringLiteral("Payment Mode"), paymentMode_, section), 1);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addWidget(EditorSections::heading(QStringLiteral("Notes"), false, section));
    notes_ = new QPlainTextEdit(section);
    notes_->setObjectName(QStringLiteral("notesField"));
    notes_->setPlaceholderText(QStringLiteral("Additional notes..."));
    notes_->setTabChangesFocus(true);
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 16);
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] { state_.notes = notes_->toPlainText().toStdString(); });
    layout->addWidget(notes_);
    return EditorSections::box(section, parent);
}

QWidget* AddInvoicePanel::buildBottomBar() {
    auto* bar = EditorSections::bottomBar(this);
    if (state_.readOnly()) return bar;
    save_ = new CustomButton(state_.invoice() ? QStringLiteral("Update") : QStringLiteral("Save"), AppColors::ui(),
                             [this] { save(); }, style()->standardIcon(QStyle::SP_DialogSaveButton), bar);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setToolTip(QStringLiteral("Ctrl+S"));
    EditorSections::addBarButton(bar, save_);
    if (state_.invoice() && state_.invoice()->status == "DRAFT") {
        post_ = new CustomButton(QStringLiteral("Mark as Posted"), AppColors::ui(), [this] { post(); },
                                 style()->standardIcon(QStyle::SP_DialogApplyButton), bar);
        post_->setObjectName(QStringLiteral("postButton"));
        post_->setToolTip(QStringLiteral("Ctrl+Shift+S"));
        EditorSections::addBarButton(bar, post_);
    }
    return bar;
}

void AddInvoicePanel::load() {
    pages_->setCurrentIndex(0);
    AsyncTask::run(
        this, [company = company_, invoice = state_.invoice()] { return AddInvoicePanelState::read(company, invoice); },
        [this](AddInvoicePanelState::Loaded loaded) {
            state_.apply(loaded);
            refresh();
            pages_->setCurrentIndex(1);
            if (!state_.readOnly()) (state_.parties().bill().name.empty() ? billing_->partyButton() : itemRow_->itemButton())->setFocus();
        },
        [this](const QString& error) {
            // Loading never stops the editor: it shows what there is.
            AppLogger::e("❌ INIT ERROR: ", kAddInvoiceScreenCaller, error.toStdString());
            state_.loading = false;
            refresh();
            pages_->setCurrentIndex(1);
        });
}

bool AddInvoicePanel::registered() const { return TotalsRows::registered(company_); }

void AddInvoicePanel::refresh() {
    const bool readOnly = state_.readOnly();
    const bool viewing = state_.mode() == ScreenMode::view;
    const std::optional<Invoice>& stored = state_.invoice();
    numberLabel_->setText(stored && stored->docNumber && !stored->docNumber->empty()
                              ? invoicePanelText(state_.docLabel()).toUpper() + QStringLiteral(" NO: #") +
                                    QString::fromStdString(state_.docNumber).trimmed()
                              : QString());
    EditorCells::setDate(docDate_, state_.docDate);
    EditorCells::setDate(dueDate_, state_.dueDate);
    docDate_->setEnabled(!readOnly);
    dueDate_->setEnabled(!readOnly);
    EditorCells::setText(reference_, invoicePanelText(state_.refNo));
    reference_->setEnabled(!readOnly);

    const PartyBinding& parties = state_.parties();
    billing_->show(parties.bill(), !viewing, parties.bill().isCash && !viewing, parties.bill().isCash);
    shipBox_->setChecked(parties.shipToDifferentParty());
    shipBox_->setEnabled(!readOnly);
    shipping_->setVisible(parties.shipToDifferentParty());
    shipping_->show(parties.ship(), !viewing, parties.ship().isCash && !viewing, parties.ship().isCash);

    itemRow_->show(state_.row, readOnly);
    lines_->show(state_.lines, {state_.totalDiscountPaise() > 0, registered(), readOnly});

    interState_->setVisible(registered());
    interState_->setChecked(state_.isInterState());
    fullyPaid_->setChecked(state_.fullyPaid());
    fullyPaid_->setEnabled(!readOnly && !state_.isCashBillParty());
    EditorCells::setText(received_, invoicePanelText(state_.received));
    received_->setEnabled(!readOnly && !state_.fullyPaid());
    paymentMode_->setCurrentText(invoicePanelText(state_.paymentMode));
    paymentMode_->setEnabled(!readOnly);
    if (notes_->toPlainText() != invoicePanelText(state_.notes)) notes_->setPlainText(invoicePanelText(state_.notes));
    notes_->setEnabled(!readOnly);
    refreshTotals();

    const bool documentShown = stored && (stored->status == "POSTED" || state_.isCashBillParty());
    preview_->setVisible(documentShown);
    print_->setVisible(documentShown);
    if (save_) save_->setEnabled(!state_.saving);
    if (post_) post_->setEnabled(!state_.saving);
}

void AddInvoicePanel::refreshTotals() {
    const ConfigService& config = ConfigService::instance();
    TotalsPanel::Content content;
    content.rows = TotalsRows::rows(state_.totals(), {registered(), config.getBool("invoice_tax_breakdown"),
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

void AddInvoicePanel::pickBillParty() {
    if (state_.readOnly() || state_.mode() == ScreenMode::view || isBusy()) return;
    const std::optional<Party> party = PartySearchSheet::pick(this, company_, state_.partyType());
    if (!party) return;
    state_.bindBillParty(*party);
    refresh();
    itemRow_->itemButton()->setFocus();
}

void AddInvoicePanel::pickShipParty() {
    if (state_.readOnly() || state_.mode() == ScreenMode::view || isBusy()) return;
    const std::optional<Party> party = PartySearchSheet::pick(this, company_, state_.partyType());
    if (!party) return;
    state_.bindShipParty(*party);
    refresh();
}

void AddInvoicePanel::pickItem() {
    if (state_.readOnly() || isBusy()) return;
    const std::optional<Item> item = ItemSearchSheet::pick(this, company_);
    if (!item) return;
    state_.pickItem(*item);
    refresh();
    itemRow_->qty()->setFocus();
    itemRow_->qty()->selectAll();
}

void AddInvoicePanel::addItem() {
    if (state_.readOnly() || isBusy()) return;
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

void AddInvoicePanel::save() { runAction(false); }

void AddInvoicePanel::post() { runAction(true); }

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
    if (!outcome.error.empty()) {
        AppLogger::e("Invoice action failed: ", kAddInvoiceScreenCaller, outcome.error);
        SnackBar::show(this, invoicePanelText(outcome.error), SnackBar::failure(), 4000);
    }
    if (!outcome.success.empty()) SnackBar::show(this, invoicePanelText(outcome.success), SnackBar::success(), 4000);
    switch (outcome.next) {
    case EditorOutcome::Next::OpenSaved:
        if (outcome.savedInvoice)
            InvoiceEditorLauncher::openInvoice(this, company_, outcome.savedInvoice, state_.docType(), ScreenMode::edit);
        break;
    case EditorOutcome::Next::BackToList:
        goBackToList();
        break;
    case EditorOutcome::Next::Stay:
        break;
    }
}

void AddInvoicePanel::goBackToList() { InvoiceEditorLauncher::openInvoiceList(this, company_, state_.docType()); }

}  // namespace qv
