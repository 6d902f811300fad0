#include "app/notes/AddNotePanel.h"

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
#include "app/search/ItemSearchSheet.h"
#include "app/search/PartySearchSheet.h"
#include "base/AppLogger.h"
#include "domain/Constant.h"
#include "domain/PaymentMode.h"
#include "services/ConfigService.h"
#include "services/notes/NotePosting.h"
#include "services/notes/NoteSaving.h"

#include <QButtonGroup>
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
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kAddNoteScreenCaller = "AddNotePanel";

QString notePanelText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

AddNotePanel::AddNotePanel(const Company& company, const std::optional<CreditDebitNote>& note, const QString& docType,
                           bool readOnly, ScreenMode mode, const std::string& refInvoiceNo, QWidget* parent)
    : QWidget(parent),
      company_(company),
      state_(company, note, docType.toStdString(), readOnly, mode,
             refInvoiceNo.empty() ? std::nullopt : std::optional<std::string>(refInvoiceNo)) {
    setObjectName(QStringLiteral("AddNotePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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

    if (!state_.readOnly()) {
        const auto shortcut = [this](const QKeySequence& keys, void (AddNotePanel::*action)()) {
            auto* s = new QShortcut(keys, this);
            connect(s, &QShortcut::activated, this, action);
        };
        shortcut(QKeySequence(Qt::Key_F2), &AddNotePanel::pickBillParty);
        shortcut(QKeySequence(Qt::Key_F3), &AddNotePanel::pickItem);
        shortcut(QKeySequence::Save, &AddNotePanel::save);
        shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &AddNotePanel::post);
    }
    // Preview and print draw the document as the editor holds it.
    new PdfEditorButtons(this, [this] { return DocumentPdfSources::noteEditor(state_); }, ConfigService::instance().uiColor());
    load();
}

QWidget* AddNotePanel::buildTopBar() {
    const ScreenMode mode = state_.mode();
    const QString title = QString::fromUtf8(mode.label().data(), int(mode.label().size())) + QLatin1Char(' ') +
                          notePanelText(AddNotePanelState::resolveLabel(state_.docType()));
    auto* bar = new TitleBar(title, true, this);
    connect(bar, &TitleBar::backClicked, this, &AddNotePanel::goBackToList);
    preview_ = EditorSections::barIcon(bar, QStyle::SP_FileDialogContentsView, QStringLiteral("Preview"),
                                       QStringLiteral("previewButton"));
    print_ = EditorSections::barIcon(bar, QStyle::SP_FileDialogDetailedView, QStringLiteral("Print"),
                                     QStringLiteral("printButton"));
    return bar;
}

QWidget* AddNotePanel::buildModeRow(QWidget* parent) {
    const bool debit = state_.docType() == "DEBIT_NOTE";
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    returnMode_ = new QRadioButton(debit ? QStringLiteral("Purchase Return (Against Bill)")
                                         : QStringLiteral("Sale Return (Against Invoice)"),
                                   row);
    returnMode_->setObjectName(QStringLiteral("returnMode"));
    adjustmentMode_ = new QRadioButton(notePanelText(AddNotePanelState::resolveLabel(state_.docType())) +
                                           QStringLiteral(" (Adjustment)"),
                                       row);
    adjustmentMode_->setObjectName(QStringLiteral("adjustmentMode"));
    auto* group = new QButtonGroup(row);
    group->addButton(returnMode_);
    group->addButton(adjustmentMode_);
    connect(returnMode_, &QRadioButton::clicked, this, [this] {
        if (!state_.isReturn()) state_.setReturnMode(true);
        refresh();
    });
    connect(adjustmentMode_, &QRadioButton::clicked, this, [this] {
        if (state_.isReturn()) state_.setReturnMode(false);
        refresh();
    });
    layout->addWidget(returnMode_);
    layout->addSpacing(16);
    layout->addWidget(adjustmentMode_);
    layout->addStretch(1);
    return row;
}

QWidget* AddNotePanel::buildBody() {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* card = EditorSections::card(scroll);
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    column->addWidget(buildModeRow(card));
    column->addSpacing(14);
    column->addWidget(buildHeaderRow(card));
    column->addSpacing(14);

    const bool debit = state_.docType() == "DEBIT_NOTE";
    reference_ = EditorCells::textCell(card);
    reference_->setObjectName(QStringLiteral("referenceField"));
    reference_->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(reference_, &QLineEdit::textEdited, this, &AddNotePanel::lookUpInvoice);
    referenceRow_ = EditorSections::labelled(
        debit ? QStringLiteral("Ref/Bill No. *") : QStringLiteral("Ref/Invoice No. *"), reference_, card);
    column->addWidget(referenceRow_);
    billing_ = new PartyBlock(QStringLiteral("Billing Details "), true, card);
    billing_->setObjectName(QStringLiteral("billingBlock"));
    connect(billing_, &PartyBlock::pickRequested, this, &AddNotePanel::pickBillParty);
    connect(billing_, &PartyBlock::fieldEdited, this, [this](PartyBinding::Field field, const QString& text) {
        state_.setBillingField(field, text.toStdString());
        refresh();
    });
    column->addWidget(billing_);
    shipBox_ = new QCheckBox(QStringLiteral("Ship to different party?"), card);
    shipBox_->setObjectName(QStringLiteral("shipToDifferent"));
    connect(shipBox_, &QCheckBox::clicked, this, [this](bool checked) {
        state_.setShipToDifferentParty(checked);
        refresh();
    });
    column->addWidget(shipBox_);
    shipping_ = new PartyBlock(QStringLiteral("Shipping Details *"), false, card);
    connect(shipping_, &PartyBlock::pickRequested, this, &AddNotePanel::pickShipParty);
    connect(shipping_, &PartyBlock::fieldEdited, this, [this](PartyBinding::Field field, const QString& text) {
        state_.setShippingField(field, text.toStdString());
        refresh();
    });
    column->addWidget(shipping_);
    column->addSpacing(12);
    itemSection_ = buildItemSection(card);
    column->addWidget(itemSection_);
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

QWidget* AddNotePanel::buildHeaderRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    numberLabel_ = new QLabel(row);
    numberLabel_->setObjectName(QStringLiteral("documentNumber"));
    numberLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = numberLabel_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    numberLabel_->setFont(big);
    numberLabel_->setStyleSheet(QStringLiteral("color: #1976D2;"));
    layout->addWidget(numberLabel_, 1);
    docDate_ = EditorCells::dateBox(row);
    docDate_->setObjectName(QStringLiteral("docDate"));
    connect(docDate_, &QDateEdit::dateChanged, this, [this] { state_.docDate = EditorCells::dateOf(docDate_, state_.docDate); });
    dueDate_ = EditorCells::dateBox(row);
    dueDate_->setObjectName(QStringLiteral("dueDate"));
    connect(dueDate_, &QDateEdit::dateChanged, this, [this] { state_.dueDate = EditorCells::dateOf(dueDate_, state_.dueDate); });
    layout->addWidget(EditorSections::labelled(QStringLiteral("Return Date"), docDate_, row));
    layout->addSpacing(12);
    layout->addWidget(EditorSections::labelled(QStringLiteral("Due Date"), dueDate_, row));
    return row;
}

QWidget* AddNotePanel::buildItemSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditorSections::heading(QStringLiteral("Item"), true, section));
    layout->addSpacing(12);
    itemRow_ = new ItemEntryRow(false, section);
    connect(itemRow_, &ItemEntryRow::pickRequested, this, &AddNotePanel::pickItem);
    connect(itemRow_, &ItemEntryRow::addPressed, this, &AddNotePanel::addItem);
    connect(itemRow_, &ItemEntryRow::edited, this, [this](ItemEntryRow::Field field, const QString& text) {
        (field == ItemEntryRow::Field::Qty ? state_.row.qty : state_.row.rate) = text.toStdString();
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

QWidget* AddNotePanel::buildPaymentSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    interState_ = new QCheckBox(QStringLiteral("Inter-State?"), section);
    interState_->setObjectName(QStringLiteral("interState"));
    interState_->setEnabled(false);
    layout->addWidget(interState_);
    fullyReturned_ = new QCheckBox(QStringLiteral("Marked as Fully Return"), section);
    fullyReturned_->setObjectName(QStringLiteral("fullyReturned"));
    connect(fullyReturned_, &QCheckBox::clicked, this, [this](bool checked) {
        state_.setFullyPaid(checked);
        refresh();
    });
    layout->addWidget(fullyReturned_);
    adjustmentHeading_ = EditorSections::heading(QStringLiteral("Adjustment"), true, section);
    layout->addWidget(adjustmentHeading_);
    layout->addSpacing(8);
    auto* row = new QHBoxLayout;
    auto* amountBox = new QWidget(section);
    auto* amountLayout = new QVBoxLayout(amountBox);
    amountLayout->setContentsMargins(0, 0, 0, 0);
    amountLabel_ = new QLabel(amountBox);
    amount_ = EditorCells::textCell(amountBox);
    amount_->setObjectName(QStringLiteral("amountField"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amountLabel_->setBuddy(amount_);
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        state_.received = text.toStdString();
        refreshTotals();
    });
    amountLayout->addWidget(amountLabel_);
    amountLayout->addWidget(amount_);
    row->addWidget(amountBox, 1);
    paymentMode_ = new QComboBox(section);
    paymentMode_->setObjectName(QStringLiteral("paymentMode"));
    for (const PaymentMode& mode : PaymentMode::values())
        paymentMode_->addItem(QString::fromUtf8(mode.label().data(), int(mode.label().size())));
    connect(paymentMode_, &QComboBox::activated, this, [this] {
        if (!paymentMode_->currentText().isEmpty()) state_.paymentMode = paymentMode_->currentText().toStdString();
    });
    paymentModeBox_ = EditorSections::labelled(QStringLiteral("Payment Mode"), paymentMode_, section);
    row->addSpacing(12);
    row->addWidget(paymentModeBox_, 1);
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
    layout->addSpacing(20);
    reasonLabel_ = new QLabel(section);
    reason_ = new QComboBox(section);
    reason_->setObjectName(QStringLiteral("reason"));
    reasonLabel_->setBuddy(reason_);
    const auto& reasons =
        state_.docType() == "DEBIT_NOTE" ? Constant::debitNoteReasons() : Constant::creditNoteReasons();
    for (const std::string& reason : reasons) reason_->addItem(notePanelText(reason));
    connect(reason_, &QComboBox::activated, this, [this] { state_.returnReason = reason_->currentText().toStdString(); });
    layout->addWidget(reasonLabel_);
    layout->addWidget(reason_);
    return EditorSections::box(section, parent);
}

QWidget* AddNotePanel::buildBottomBar() {
    auto* bar = EditorSections::bottomBar(this);
    if (state_.readOnly()) return bar;
    save_ = new CustomButton(state_.note() ? QStringLiteral("Update") : QStringLiteral("Save"), AppColors::ui(),
                             [this] { save(); }, style()->standardIcon(QStyle::SP_DialogSaveButton), bar);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setToolTip(QStringLiteral("Ctrl+S"));
    EditorSections::addBarButton(bar, save_);
    if (state_.note() && state_.note()->status == "DRAFT") {
        post_ = new CustomButton(QStringLiteral("Mark as Posted"), AppColors::ui(), [this] { post(); },
                                 style()->standardIcon(QStyle::SP_DialogApplyButton), bar);
        post_->setObjectName(QStringLiteral("postButton"));
        post_->setToolTip(QStringLiteral("Ctrl+Shift+S"));
        EditorSections::addBarButton(bar, post_);
    }
    return bar;
}

void AddNotePanel::load() {
    pages_->setCurrentIndex(0);
    AsyncTask::run(
        this, [company = company_, note = state_.note()] { return AddNotePanelState::read(company, note); },
        [this](AddNotePanelState::Loaded loaded) {
            state_.apply(loaded);
            refresh();
            pages_->setCurrentIndex(1);
            // A note started from an invoice looks its invoice up at once.
            if (!state_.refInvoiceNo().empty() && !state_.note()) {
                EditorCells::setText(reference_, notePanelText(state_.refInvoiceNo()));
                lookUpInvoice(reference_->text());
            }
            if (!state_.readOnly()) (state_.isReturn() ? static_cast<QWidget*>(reference_) : billing_->partyButton())->setFocus();
        },
        [this](const QString& error) {
            AppLogger::e("❌ INIT ERROR: ", kAddNoteScreenCaller, error.toStdString());
            state_.loading = false;
            refresh();
            pages_->setCurrentIndex(1);
        });
}

void AddNotePanel::refresh() {
    const bool readOnly = state_.readOnly();
    const bool viewing = state_.mode() == ScreenMode::view;
    const bool returning = state_.isReturn();
    const std::optional<CreditDebitNote>& stored = state_.note();
    returnMode_->setChecked(returning);
    adjustmentMode_->setChecked(!returning);
    returnMode_->setEnabled(!readOnly);
    adjustmentMode_->setEnabled(!readOnly);
    numberLabel_->setText(stored && stored->docNumber && !stored->docNumber->empty()
                              ? notePanelText(state_.docLabel()).toUpper() + QStringLiteral(" NO: #") +
                                    QString::fromStdString(state_.docNumber).trimmed()
                              : QString());
    EditorCells::setDate(docDate_, state_.docDate);
    EditorCells::setDate(dueDate_, state_.dueDate);
    docDate_->setEnabled(!readOnly);
    dueDate_->setEnabled(!readOnly);

    referenceRow_->setVisible(returning);
    EditorCells::setText(reference_, notePanelText(state_.refNo));
    reference_->setEnabled(!readOnly);
    const PartyBinding& parties = state_.parties();
    billing_->show(parties.bill(), !viewing, parties.bill().isCash && !viewing, parties.bill().isCash);
    shipBox_->setVisible(returning);
    shipBox_->setChecked(parties.shipToDifferentParty());
    shipBox_->setEnabled(!readOnly);
    shipping_->setVisible(parties.shipToDifferentParty());
    shipping_->show(parties.ship(), !viewing, parties.ship().isCash && !viewing, parties.ship().isCash);

    itemSection_->setVisible(returning);
    itemRow_->show(state_.row, readOnly);
    lines_->show(state_.lines, {state_.totalDiscountPaise() > 0, TotalsRows::registered(company_), readOnly});

    interState_->setVisible(returning && TotalsRows::registered(company_));
    interState_->setChecked(state_.isInterState());
    fullyReturned_->setVisible(returning);
    fullyReturned_->setChecked(state_.fullyPaid());
    fullyReturned_->setEnabled(!readOnly);
    adjustmentHeading_->setVisible(!returning);
    amountLabel_->setText(returning ? QStringLiteral("Return Amount") : QStringLiteral("Adjusted Amount"));
    EditorCells::setText(amount_, notePanelText(state_.received));
    amount_->setEnabled(!readOnly && (!returning || !state_.fullyPaid()));
    paymentModeBox_->setVisible(returning);
    paymentMode_->setCurrentText(notePanelText(state_.paymentMode));
    paymentMode_->setEnabled(!readOnly);
    if (notes_->toPlainText() != notePanelText(state_.notes)) notes_->setPlainText(notePanelText(state_.notes));
    notes_->setEnabled(!readOnly);
    reasonLabel_->setText(QStringLiteral("Reason for ") + (returning ? QStringLiteral("Return") : QStringLiteral("Adjustment")));
    reason_->setCurrentText(notePanelText(state_.returnReason));
    reason_->setEnabled(!readOnly);
    refreshTotals();

    const bool posted = stored && stored->status == "POSTED";
    preview_->setVisible(posted);
    print_->setVisible(posted);
    if (save_) save_->setEnabled(!state_.saving);
    if (post_) post_->setEnabled(!state_.saving);
}

void AddNotePanel::refreshTotals() {
    const ConfigService& config = ConfigService::instance();
    const bool returning = state_.isReturn();
    TotalsPanel::Content content;
    if (returning)
        content.rows = TotalsRows::rows(state_.totals(), {TotalsRows::registered(company_), config.getBool("invoice_tax_breakdown"),
                                                          config.getBool("tax_cess_isApplicable"), state_.isInterState()});
    content.roundOffLink = !state_.readOnly() && returning;
    content.roundOffEnabled = state_.roundOffEnabled();
    content.roundOffPaise = state_.roundOffPaise();
    content.roundOffRow = TotalsRows::showsRoundOff(true, state_.roundOffPaise(),
                                                    state_.note() ? state_.note()->roundOffPaise : 0);
    content.totalPaise = state_.totalAmountPaise();
    content.words = state_.payableAmountPaise() > 0;
    totals_->show(content);
}

void AddNotePanel::pickBillParty() {
    if (state_.readOnly() || state_.mode() == ScreenMode::view || isBusy()) return;
    const std::optional<Party> party = PartySearchSheet::pick(this, company_, std::nullopt);
    if (!party) return;
    state_.bindBillParty(*party);
    refresh();
    (state_.isReturn() ? itemRow_->itemButton() : static_cast<QWidget*>(amount_))->setFocus();
}

void AddNotePanel::pickShipParty() {
    if (state_.readOnly() || state_.mode() == ScreenMode::view || isBusy()) return;
    const std::optional<Party> party = PartySearchSheet::pick(this, company_, std::nullopt);
    if (!party) return;
    state_.bindShipParty(*party);
    refresh();
}

void AddNotePanel::pickItem() {
    if (state_.readOnly() || !state_.isReturn() || isBusy()) return;
    const std::optional<Item> item = ItemSearchSheet::pick(this, company_);
    if (!item) return;
    state_.pickItem(*item);
    refresh();
    itemRow_->qty()->setFocus();
    itemRow_->qty()->selectAll();
}

void AddNotePanel::addItem() {
    if (state_.readOnly() || isBusy()) return;
    const EditorOutcome outcome = state_.addOrUpdateItem();
    refresh();
    showOutcome(outcome);
    if (outcome.done) itemRow_->itemButton()->setFocus();
}

void AddNotePanel::lookUpInvoice(const QString& text) {
    state_.refNo = text.toStdString();
    if (!state_.isReturn()) return;
    AsyncTask::run(
        this, [text = text.toStdString(), company = company_] { return AddNotePanelState::readInvoiceByRef(text, company); },
        [this](AddNotePanelState::RefLookup lookup) {
            state_.applyInvoiceByRef(lookup);
            refresh();
        },
        [](const QString& error) { AppLogger::i("Ref lookup failed: " + error.toStdString(), kAddNoteScreenCaller); });
}

void AddNotePanel::save() { runAction(false); }

void AddNotePanel::post() { runAction(true); }

void AddNotePanel::runAction(bool posting) {
    if (state_.readOnly()) return;
    if (posting && !post_) return;
    auto begun = posting ? state_.beginPost(state_.note() ? state_.note()->status : std::string()) : state_.beginSave();
    if (auto* refusal = std::get_if<EditorOutcome>(&begun)) {
        showOutcome(*refusal);
        return;
    }
    refresh();
    const NoteDraft draft = std::get<NoteDraft>(begun);
    AsyncTask::run(
        this, [draft, posting] { return posting ? NotePosting::run(draft) : NoteSaving::run(draft); },
        [this](EditorOutcome outcome) {
            outcome = state_.finish(outcome);
            refresh();
            showOutcome(outcome);
        },
        [this](const QString& error) {
            state_.finish(EditorOutcome::refused(error.toStdString()));
            refresh();
            SnackBar::show(this, error, SnackBar::failure(), 4000);
        });
}

void AddNotePanel::showOutcome(const EditorOutcome& outcome) {
    if (!outcome.error.empty()) {
        AppLogger::e("Note action failed: ", kAddNoteScreenCaller, outcome.error);
        SnackBar::show(this, notePanelText(outcome.error), SnackBar::failure(), 4000);
    }
    if (!outcome.success.empty()) SnackBar::show(this, notePanelText(outcome.success), SnackBar::success(), 4000);
    if (outcome.next == EditorOutcome::Next::BackToList) goBackToList();
}

void AddNotePanel::goBackToList() { InvoiceEditorLauncher::openNoteList(this, company_, state_.docType()); }

}  // namespace qv
