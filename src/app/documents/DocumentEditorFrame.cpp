/*
 * Builds the widgets of a document editor and writes values into them, while the document itself
 * is held elsewhere. buildFrame makes a loading page and a content page with title bar, scrolling
 * card, totals column and bottom bar, and calls back to have the card filled. The section
 * builders, such as headerRow and itemSection, store their widgets in members that the show
 * methods later use, so a section must be built before it is shown. Clicks and shortcuts end in
 * methods such as pickItem, which the deriving editor overrides.
 */
#include "app/documents/DocumentEditorFrame.h"

#include "app/common/AppColors.h"
#include "app/common/CustomButton.h"
#include "app/common/SnackBar.h"
#include "app/edocuments/EDocumentBar.h"
#include "app/preview/PdfEditorButtons.h"
#include "app/common/TitleBar.h"
#include "app/documents/EditorCells.h"
#include "app/documents/EditorSections.h"
#include "app/documents/ItemEntryRow.h"
#include "app/documents/LineCards.h"
#include "app/documents/PartyBlock.h"
#include "app/documents/TotalsPanel.h"
#include "base/AppLogger.h"
#include "domain/PaymentMode.h"
#include "services/documents/DocumentEditorCore.h"
#include "services/settings/ConfigService.h"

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
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

// Creates no widgets: buildFrame needs the title and the card filler, which the deriving editor
// hands over later. A resize can therefore arrive before there is a body.
DocumentEditorFrame::DocumentEditorFrame(const Company& company, QWidget* parent) : QWidget(parent), company_(company) {}

void DocumentEditorFrame::buildFrame(const Frame& frame) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pages_ = new QStackedWidget(this);
    auto* loading = new QWidget(pages_);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* busy = new QProgressBar(loading);
    // An empty range makes Qt show a moving busy bar instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(240);
    loadingLayout->addWidget(busy, 0, Qt::AlignCenter);
    // The loading page must be added first and the content second, because showLoading and
    // showContent select them by index 0 and 1. As the first page it is also the one shown until
    // showContent is called.
    pages_->addWidget(loading);

    // Built top to bottom so that Tab follows the screen.
    auto* content = new QWidget(pages_);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(buildTopBar(frame.title));
    contentLayout->addWidget(buildBody(frame), 1);
    contentLayout->addWidget(buildBottomBar(frame));
    pages_->addWidget(content);
    layout->addWidget(pages_);
    // A read-only document gets neither the shortcuts nor the save and post buttons.
    if (frame.editable) addShortcuts();
}

QWidget* DocumentEditorFrame::buildTopBar(const QString& title) {
    auto* bar = new TitleBar(title, true, this);
    connect(bar, &TitleBar::backClicked, this, [this] { goBackToList(); });
    // The two icons are only created here; showActions decides whether they are visible.
    preview_ = EditorSections::barIcon(bar, QStyle::SP_FileDialogContentsView, QStringLiteral("Preview"),
                                       QStringLiteral("previewButton"));
    print_ = EditorSections::barIcon(bar, QStyle::SP_FileDialogDetailedView, QStringLiteral("Print"),
                                     QStringLiteral("printButton"));
    return bar;
}

QWidget* DocumentEditorFrame::buildBody(const Frame& frame) {
    auto* body = new QWidget(this);
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, body);
    // A plain QBoxLayout, because placeTotals switches its direction between a row and a column as
    // the window changes width.
    bodyLayout_ = row;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* card = EditorSections::card(scroll);
    // The cast relies on EditorSections::card giving its widget a QVBoxLayout; buildTotalsColumn
    // relies on the same.
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    // The deriving editor builds its sections here, and what it leaves out stays absent.
    // DocumentEditor connects the sections to the core after buildFrame has returned, so they must
    // all be made in this call.
    frame.fillCard(card, column);
    // Takes up spare height, so a short form stays at the top instead of spreading its sections
    // out.
    column->addStretch(1);
    scroll->setWidget(card);
    row->addWidget(scroll, 1);
    totalsColumn_ = buildTotalsColumn(body);
    row->addWidget(totalsColumn_);
    // Comes after totalsColumn_ is set, since placeTotals checks only bodyLayout_ before using
    // both.
    placeTotals();
    return body;
}

void DocumentEditorFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTotals();
}

void DocumentEditorFrame::placeTotals() {
    // Resize events may come before buildFrame has made the body.
    if (bodyLayout_ == nullptr) return;
    // Beside the form while the form keeps room for its party and item cells; under it, still
    // outside the scrolling part, on a narrower window.
    constexpr int kBesideFrom = 1000;
    constexpr int kColumnWidth = 300;
    // A window 1000 wide puts the totals beside the form in a column fixed at 300; at 999 they
    // move under it and take the full width.
    const bool beside = width() >= kBesideFrom;
    bodyLayout_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    totalsColumn_->setMinimumWidth(beside ? kColumnWidth : 0);
    // QWIDGETSIZE_MAX is Qt's value for no limit; without it the column would stay 300 wide after
    // moving under the form.
    totalsColumn_->setMaximumWidth(beside ? kColumnWidth : QWIDGETSIZE_MAX);
    // Left, top, right, bottom: 0, 12, 16, 12 beside the form and 16, 0, 16, 8 under it. Beside
    // the form no left margin is added.
    totalsColumn_->layout()->setContentsMargins(beside ? 0 : 16, beside ? 12 : 0, 16, beside ? 12 : 8);
}

QWidget* DocumentEditorFrame::buildTotalsColumn(QWidget* parent) {
    // Outside the scrolling form: the total stays in sight however long the bill grows, on a
    // laptop's short screen too.
    auto* side = EditorSections::card(parent);
    side->setObjectName(QStringLiteral("totalsColumn"));
    // The selector names the column so that the background is not handed down to the panel inside
    // it.
    side->setStyleSheet(QStringLiteral("#totalsColumn { background: palette(window); }"));
    auto* column = static_cast<QVBoxLayout*>(side->layout());
    totals_ = new TotalsPanel(side);
    connect(totals_, &TotalsPanel::roundOffToggled, this, [this] { toggleRoundOff(); });
    column->addWidget(EditorSections::box(totals_, side));
    column->addStretch(1);
    return side;
}

QWidget* DocumentEditorFrame::buildBottomBar(const Frame& frame) {
    auto* bar = EditorSections::bottomBar(this);
    bottomBar_ = bar;
    // Runs before the read-only return, so the editor's own additions appear on a read-only
    // document too, and come ahead of save and post.
    if (frame.fillBottomBar) frame.fillBottomBar(bar);
    if (!frame.editable) return bar;
    // The editor's own text wins; otherwise a stored document says "Update" and a new one "Save".
    const QString saveText = !frame.saveText.isEmpty() ? frame.saveText
                             : frame.stored            ? QStringLiteral("Update")
                                                       : QStringLiteral("Save");
    save_ = new CustomButton(saveText, AppColors::ui(),
                             [this] { save(); }, style()->standardIcon(QStyle::SP_DialogSaveButton), bar);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setToolTip(QStringLiteral("Ctrl+S"));
    EditorSections::addBarButton(bar, save_);
    // Without a draft post_ gets no button, which is why showActions tests it before use.
    if (frame.draft) {
        post_ = new CustomButton(QStringLiteral("Mark as Posted"), AppColors::ui(), [this] { post(); },
                                 style()->standardIcon(QStyle::SP_DialogApplyButton), bar);
        post_->setObjectName(QStringLiteral("postButton"));
        post_->setToolTip(QStringLiteral("Ctrl+Shift+S"));
        EditorSections::addBarButton(bar, post_);
    }
    return bar;
}

// Call this after buildFrame, since it needs bottomBar_ and, inside it, a child named
// "editorButtons" that has a layout; neither is checked. The default preview looks up pdfButtons_
// only when it is run, so that member has to be set by then. The preview must be filled in before
// the subject is moved into the bar.
void DocumentEditorFrame::showEDocuments(EDocumentSubject subject) {
    if (!subject.preview) subject.preview = [this] { pdfButtons_->openPreview(); };
    eDocuments_ = new EDocumentBar(std::move(subject), bottomBar_);
    bottomBar_->findChild<QWidget*>(QStringLiteral("editorButtons"))->layout()->addWidget(eDocuments_);
}

void DocumentEditorFrame::addShortcuts() {
    const auto shortcut = [this](const QKeySequence& keys, void (DocumentEditorFrame::*action)()) {
        auto* s = new QShortcut(keys, this);
        // Calling through the member pointer still dispatches virtually, so F2 and F3 reach the
        // deriving editor's overrides.
        connect(s, &QShortcut::activated, this, [this, action] { (this->*action)(); });
    };
    shortcut(QKeySequence(Qt::Key_F2), &DocumentEditorFrame::pickBillParty);
    shortcut(QKeySequence(Qt::Key_F3), &DocumentEditorFrame::pickItem);
    shortcut(QKeySequence::Save, &DocumentEditorFrame::save);
    // Shortcuts are set on an editable frame whether or not there is a post button, and
    // showActions does not disable them while saving. save and post must therefore check for
    // themselves whether they may run.
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &DocumentEditorFrame::post);
}

// Builds the number and date line. An empty second label means the document has no due date:
// dueDate_ is then not created, and both showDates and DocumentEditor's connections skip it.
QWidget* DocumentEditorFrame::headerRow(QWidget* parent, const QString& dateLabel, const QString& secondDateLabel) {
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
    QWidget* dated = EditorSections::labelled(dateLabel, docDate_, row);
    dateError_ = EditorCells::errorText(dated);
    dateError_->setObjectName(QStringLiteral("docDateError"));
    // The date column is narrow: a long refusal wraps under it rather than widen the whole form.
    dateError_->setWordWrap(true);
    // Added to the labelled date's own layout, so the message stands directly under the date box.
    dated->layout()->addWidget(dateError_);
    layout->addWidget(dated);
    if (secondDateLabel.isEmpty()) return row;
    dueDate_ = EditorCells::dateBox(row);
    dueDate_->setObjectName(QStringLiteral("dueDate"));
    layout->addSpacing(12);
    layout->addWidget(EditorSections::labelled(secondDateLabel, dueDate_, row));
    return row;
}

// Optional section: DocumentEditor tests reference_ before filling it, so an editor without a
// reference simply does not call this.
QWidget* DocumentEditorFrame::referenceRow(QWidget* parent, const QString& label) {
    reference_ = EditorCells::textCell(parent);
    reference_->setObjectName(QStringLiteral("referenceField"));
    return EditorSections::labelled(label, reference_, parent);
}

// Adds the billing block, the checkbox and the shipping block in that order. Only the search
// requests are connected here; edits and the checkbox are connected by DocumentEditor, which also
// shows the shipping block only while the box is ticked.
void DocumentEditorFrame::addPartyBlocks(QWidget* card, QVBoxLayout* column, const QString& shippingTitle) {
    billing_ = new PartyBlock(QStringLiteral("Billing Details "), true, QStringLiteral("Search Party"), card);
    billing_->setObjectName(QStringLiteral("billingBlock"));
    connect(billing_, &PartyBlock::pickRequested, this, [this] { pickBillParty(); });
    column->addWidget(billing_);
    shipBox_ = new QCheckBox(QStringLiteral("Ship to different party?"), card);
    shipBox_->setObjectName(QStringLiteral("shipToDifferent"));
    QFont bold = shipBox_->font();
    bold.setBold(true);
    shipBox_->setFont(bold);
    column->addWidget(shipBox_);
    shipping_ = new PartyBlock(shippingTitle, false, QStringLiteral("Search Party"), card);
    shipping_->setObjectName(QStringLiteral("shippingBlock"));
    connect(shipping_, &PartyBlock::pickRequested, this, [this] { pickShipParty(); });
    column->addWidget(shipping_);
}

// A card filler used with DocumentEditor has to include this section, because itemRow_ and lines_
// are connected there without a null check, unlike the optional sections.
QWidget* DocumentEditorFrame::itemSection(QWidget* parent, bool withDiscount) {
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditorSections::heading(QStringLiteral("Item"), true, section));
    layout->addSpacing(12);
    itemRow_ = new ItemEntryRow(withDiscount, section);
    connect(itemRow_, &ItemEntryRow::pickRequested, this, [this] { pickItem(); });
    connect(itemRow_, &ItemEntryRow::addPressed, this, [this] { addItem(); });
    layout->addWidget(itemRow_);
    layout->addSpacing(12);
    lines_ = new LineCards(section);
    layout->addWidget(lines_);
    return EditorSections::box(section, parent);
}

void DocumentEditorFrame::addInterStateBox(QWidget* section, QVBoxLayout* layout) {
    // Shown, never edited: the parties' states decide it.
    interState_ = new QCheckBox(QStringLiteral("Inter-State?"), section);
    interState_->setObjectName(QStringLiteral("interState"));
    interState_->setEnabled(false);
    layout->addWidget(interState_);
}

QComboBox* DocumentEditorFrame::makePaymentMode(QWidget* parent) {
    paymentMode_ = new QComboBox(parent);
    paymentMode_->setObjectName(QStringLiteral("paymentMode"));
    // The label shown is also the value kept: DocumentEditor stores the chosen text in the core
    // and showPaymentMode finds the entry by that text. Changing a label would leave documents
    // holding the old one without a match.
    for (const PaymentMode& mode : PaymentMode::values())
        paymentMode_->addItem(QString::fromUtf8(mode.label().data(), int(mode.label().size())));
    return paymentMode_;
}

void DocumentEditorFrame::addNotesField(QWidget* section, QVBoxLayout* layout) {
    layout->addWidget(EditorSections::heading(QStringLiteral("Notes"), false, section));
    notes_ = new QPlainTextEdit(section);
    notes_->setObjectName(QStringLiteral("notesField"));
    notes_->setPlaceholderText(QStringLiteral("Additional notes..."));
    // Tab moves to the next field instead of typing a tab into the notes.
    notes_->setTabChangesFocus(true);
    // Room for three lines of text plus 16 pixels: a line spacing of 17 gives a height of 67.
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 16);
    layout->addWidget(notes_);
}

void DocumentEditorFrame::showLoading() { pages_->setCurrentIndex(0); }

void DocumentEditorFrame::showContent() { pages_->setCurrentIndex(1); }

void DocumentEditorFrame::showNumber(const std::string& label, const std::string& number, bool numbered) {
    // Only the label is put in capitals and only the number is trimmed: "Invoice" with " 12 "
    // reads "INVOICE NO: #12". A document not yet numbered shows an empty label.
    numberLabel_->setText(numbered ? QString::fromStdString(label).toUpper() + QStringLiteral(" NO: #") +
                                         QString::fromStdString(number).trimmed()
                                   : QString());
}

void DocumentEditorFrame::showDates(std::int64_t docDate, std::int64_t dueDate, bool enabled) {
    EditorCells::setDate(docDate_, docDate);
    docDate_->setEnabled(enabled);
    // The document date is required here, the due date is optional, as headerRow may have left it
    // out.
    if (dueDate_ == nullptr) return;
    EditorCells::setDate(dueDate_, dueDate);
    dueDate_->setEnabled(enabled);
}

void DocumentEditorFrame::showDateError(const std::string& message) {
    if (dateError_ == nullptr) return;
    dateError_->setText(QString::fromStdString(message));
    // An empty message only clears the text. DocumentEditor clears it whenever the date changes,
    // and that must not move the focus or the scroll position.
    if (!message.empty()) focusWithMessage(docDate_, dateError_);
}

void DocumentEditorFrame::showNotes(const std::string& notes, bool enabled) {
    const QString text = QString::fromStdString(notes);
    // Each refresh comes through here, and setPlainText would put the cursor at the start, drop
    // the undo history and signal a change, so text that is already right is left alone.
    if (notes_->toPlainText() != text) notes_->setPlainText(text);
    notes_->setEnabled(enabled);
}

void DocumentEditorFrame::showPaymentMode(const std::string& mode, bool enabled) {
    if (paymentMode_ == nullptr) return;  // a document that takes no payment
    // A text that is not in the list leaves the previous choice standing. This does not emit
    // activated, so showing a mode is not taken for the user choosing one.
    paymentMode_->setCurrentText(QString::fromStdString(mode));
    paymentMode_->setEnabled(enabled);
}

void DocumentEditorFrame::showActions(bool documentShown, bool saving) {
    preview_->setVisible(documentShown);
    print_->setVisible(documentShown);
    // Both buttons are missing on a read-only document, and post_ also on one that is not an
    // unposted draft.
    if (save_) save_->setEnabled(!saving);
    if (post_) post_->setEnabled(!saving);
}

QString DocumentEditorFrame::titleFor(ScreenMode mode, const std::string& docLabel) {
    const std::string_view modeLabel = mode.label();
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromUtf8(modeLabel.data(), int(modeLabel.size())) + QLatin1Char(' ') +
           QString::fromStdString(docLabel);
}

// Gathers what the totals panel shows from the core's current figures and the tax settings,
// changing neither. The stored round-off is passed in separately because it counts, along with the
// current one, in deciding whether that row appears.
TotalsPanel::Content DocumentEditorFrame::totalsOf(const DocumentEditorCore& core,
                                                   std::int64_t storedRoundOffPaise) const {
    const ConfigService& config = ConfigService::instance();
    TotalsPanel::Content content;
    content.rows = TotalsRows::rows(core.totals(), {TotalsRows::registered(company_), config.getBool("invoice_tax_breakdown"),
                                                    config.getBool("tax_cess_isApplicable"), core.isInterState()});
    content.roundOffLink = !core.readOnly();
    content.roundOffEnabled = core.roundOffEnabled();
    content.roundOffPaise = core.roundOffPaise();
    content.roundOffRow = TotalsRows::showsRoundOff(core.roundOffEnabled(), core.roundOffPaise(), storedRoundOffPaise);
    content.totalPaise = core.payableAmountPaise();
    // Reads totalPaise, so it has to follow the assignment above; a total of 0 or less shows no
    // words.
    content.words = content.totalPaise > 0;
    return content;
}

void DocumentEditorFrame::showOpeningFailure(const QString& error, const char* caller) {
    // Loading never stops the editor: it shows what there is.
    AppLogger::e("INIT ERROR: ", caller, error.toStdString());
    // Refreshed before the page is switched, so the form does not appear with unfilled fields. The
    // caller has already cleared the core's loading flag.
    refresh();
    showContent();
}

// The two messages are independent: an outcome may carry either, both or neither, and with neither
// nothing is shown. Only errors are logged.
void DocumentEditorFrame::showMessages(const EditorOutcome& outcome, const char* caller) {
    if (!outcome.error.empty()) {
        AppLogger::e("Document action failed: ", caller, outcome.error);
        SnackBar::show(this, QString::fromStdString(outcome.error), SnackBar::failure(), 4000);
    }
    if (!outcome.success.empty())
        SnackBar::show(this, QString::fromStdString(outcome.success), SnackBar::success(), 4000);
}

void DocumentEditorFrame::focusQuantity() {
    itemRow_->qty()->setFocus();
    // With the old quantity selected, the first digit typed replaces it.
    itemRow_->qty()->selectAll();
}

void DocumentEditorFrame::focusWithMessage(QWidget* field, QWidget* message) {
    // Scrolls to the message rather than the field, since the message is what may lie outside the
    // view. The scroll area is found by the name given in buildBody; if it is not found, the field
    // still takes the focus.
    if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("editorScroll"))) scroll->ensureWidgetVisible(message);
    field->setFocus();
}

}  // namespace qv
