/*
 * Edits a credit or debit note in one of two modes: a return against an invoice, or a plain
 * adjustment of an amount. The note lives in state_ and its core(); handlers write the user's
 * input there and then call refresh() or refreshTotals(), which copy the state back into the
 * widgets. A typed reference starts an invoice lookup, and when several invoices match, a dialog
 * asks which one is meant. Saving and posting take a draft from the state and hand it to the
 * services.
 */
#include "app/notes/AddNotePanel.h"

#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/documents/EditorCells.h"
#include "app/documents/EditorSections.h"
#include "app/documents/TotalsPanel.h"
#include "app/edocuments/EDocumentSubject.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/notes/InvoiceYearDialog.h"
#include "app/preview/DocumentPdfSources.h"
#include "app/preview/PdfEditorButtons.h"
#include "app/share/WhatsAppLauncherButton.h"
#include "base/AppLogger.h"
#include "domain/Constant.h"
#include "domain/TransactionType.h"
#include "services/edocuments/EwayBillService.h"
#include "services/notes/NotePosting.h"
#include "services/notes/NoteSaving.h"
#include "services/settings/ConfigService.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kAddNoteScreenCaller = "AddNotePanel";

}  // namespace

// An empty `refInvoiceId` becomes nullopt, so the state sees "no invoice" and not an invoice with
// an empty id. The widgets are built before openDocument starts reading.
AddNotePanel::AddNotePanel(const Company& company, const std::optional<CreditDebitNote>& note, const QString& docType,
                           bool readOnly, ScreenMode mode, const std::string& refInvoiceId, QWidget* parent)
    : DocumentEditor(company, parent, company, note, docType.toStdString(), readOnly, mode,
                     refInvoiceId.empty() ? std::nullopt : std::optional<std::string>(refInvoiceId)) {
    setObjectName(QStringLiteral("AddNotePanel"));
    buildEditor(state_.docLabel(), note,
                [this](QWidget* card, QVBoxLayout* column) { fillCard(card, column); });
    // Preview and print draw the document as the editor holds it.
    pdfButtons_ = new PdfEditorButtons(this, [this] { return DocumentPdfSources::noteEditor(state_); },
                                       ConfigService::instance().uiColor());
    // The e-document part is for a posted note opened read-only; a draft or an editable note goes
    // without it. The functions passed read the note and its lines when called, not as they are
    // now.
    if (readOnly && note && note->status == "POSTED") {
        const bool credit = state_.docType() == TransactionType::creditNote;
        showEDocuments({company_, [this] { return state_.note()->toJson(); }, [this] { return core().lines; },
                        credit ? "CRN" : "DBN", EwayBillService::forNote(state_.docType(), note->baseDocType), {}});
    }
    if (note && note->status == "POSTED") WhatsAppLauncherButton::addTo(this, note->partyMobile);
    // Company and note are copied into the task, so the read does not depend on the panel's own
    // members.
    openDocument([company = company_, note = state_.note()] { return NoteEditor::read(company, note); },
                 kAddNoteScreenCaller);
}

// Lays out the card from top to bottom with the fields of both modes; refresh() later hides those
// the current mode does not use.
void AddNotePanel::fillCard(QWidget* card, QVBoxLayout* column) {
    const bool debit = state_.docType() == TransactionType::debitNote;
    column->addWidget(buildModeRow(card));
    column->addSpacing(14);
    column->addWidget(headerRow(card, QStringLiteral("Return Date")));
    column->addSpacing(14);
    referenceRow_ = referenceRow(card, debit ? QStringLiteral("Ref/Bill No. *") : QStringLiteral("Ref/Invoice No. *"));
    // A hint for on-screen keyboards; it does not stop other characters from being typed or
    // pasted.
    reference_->setInputMethodHints(Qt::ImhDigitsOnly);
    reference_->addAction(style()->standardIcon(QStyle::SP_FileIcon), QLineEdit::LeadingPosition);
    // textEdited comes from the user's typing, so text set by code starts no lookup.
    connect(reference_, &QLineEdit::textEdited, this, &AddNotePanel::lookUpInvoice);
    // Enter brings the question back after it was cancelled, as long as there are choices left to
    // offer.
    connect(reference_, &QLineEdit::returnPressed, this, &AddNotePanel::askWhichInvoice);
    column->addWidget(referenceRow_);
    // Always laid out, so that a refusal appearing does not move the fields below it.
    referenceError_ = EditorCells::errorText(card);
    referenceError_->setObjectName(QStringLiteral("referenceError"));
    column->addWidget(referenceError_);
    addPartyBlocks(card, column, QStringLiteral("Shipping Details *"));
    column->addSpacing(12);
    itemSection_ = itemSection(card, false);
    column->addWidget(itemSection_);
    column->addSpacing(12);
    column->addWidget(buildPaymentSection(card));
}

// Builds the two mode buttons. They listen to clicked, which setChecked does not emit, so
// refresh() can set them without coming back in here.
QWidget* AddNotePanel::buildModeRow(QWidget* parent) {
    const bool debit = state_.docType() == TransactionType::debitNote;
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    returnMode_ = new QRadioButton(debit ? QStringLiteral("Purchase Return (Against Bill)")
                                         : QStringLiteral("Sale Return (Against Invoice)"),
                                   row);
    returnMode_->setObjectName(QStringLiteral("returnMode"));
    adjustmentMode_ = new QRadioButton(QString::fromStdString(NoteEditor::resolveLabel(state_.docType())) +
                                           QStringLiteral(" (Adjustment)"),
                                       row);
    adjustmentMode_->setObjectName(QStringLiteral("adjustmentMode"));
    auto* group = new QButtonGroup(row);
    group->addButton(returnMode_);
    group->addButton(adjustmentMode_);
    connect(returnMode_, &QRadioButton::clicked, this, [this] {
        // A click on the button already chosen also arrives here; the check keeps setReturnMode
        // for a real change of mode.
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

QWidget* AddNotePanel::buildPaymentSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    addInterStateBox(section, layout);
    fullyReturned_ = new QCheckBox(QStringLiteral("Marked as Fully Return"), section);
    fullyReturned_->setObjectName(QStringLiteral("fullyReturned"));
    // clicked reports the user's tick; the setChecked call in refresh() does not emit it, so there
    // is no loop.
    connect(fullyReturned_, &QCheckBox::clicked, this, [this](bool checked) {
        core().setFullyPaid(checked);
        refresh();
    });
    layout->addWidget(fullyReturned_);
    adjustmentHeading_ = EditorSections::heading(QStringLiteral("Adjustment"), true, section);
    layout->addWidget(adjustmentHeading_);
    layout->addSpacing(8);
    // Spacing only between shown fields: an adjustment's amount takes the whole row.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* amountBox = new QWidget(section);
    auto* amountLayout = new QVBoxLayout(amountBox);
    amountLayout->setContentsMargins(0, 0, 0, 0);
    amountLayout->setSpacing(6);
    amountLabel_ = new QLabel(amountBox);
    amount_ = EditorCells::textCell(amountBox);
    amount_->setObjectName(QStringLiteral("amountField"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amountLabel_->setBuddy(amount_);
    // Takes the text as typed and refreshes the totals alone, so the field is not rewritten under
    // the cursor.
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        core().received = text.toStdString();
        refreshTotals();
    });
    amountLayout->addWidget(amountLabel_);
    amountLayout->addWidget(amount_);
    row->addWidget(amountBox, 1, Qt::AlignTop);
    paymentModeBox_ = EditorSections::labelled(QStringLiteral("Payment Mode"), makePaymentMode(section), section);
    row->addWidget(paymentModeBox_, 1, Qt::AlignTop);
    layout->addLayout(row);
    layout->addSpacing(12);
    addNotesField(section, layout);
    layout->addSpacing(20);
    reasonLabel_ = new QLabel(section);
    reason_ = new QComboBox(section);
    reason_->setObjectName(QStringLiteral("reason"));
    reasonLabel_->setBuddy(reason_);
    // The list of reasons follows the kind of note, not the mode, so it is filled once and stays
    // when the mode changes.
    const auto& reasons =
        state_.docType() == TransactionType::debitNote ? Constant::debitNoteReasons() : Constant::creditNoteReasons();
    for (const std::string& reason : reasons) reason_->addItem(QString::fromStdString(reason));
    // activated is emitted when the user picks an entry. The setCurrentText call in refresh() does
    // not emit it, so showing the state does not write to it.
    connect(reason_, &QComboBox::activated, this, [this] { state_.returnReason = reason_->currentText().toStdString(); });
    layout->addWidget(reasonLabel_);
    layout->addWidget(reason_);
    return EditorSections::box(section, parent);
}

// Finishes the opening: starts the invoice lookup where one is due and places the focus.
void AddNotePanel::opened() {
    // A note started from an invoice looks its invoice up at once.
    if (!state_.refInvoiceId().empty() && !state_.note()) {
        // The stored note must be absent, so reopening a saved note does not apply its invoice
        // over the saved content. Id and company are copied into the read; its answer is applied
        // to the state.
        lookUpReference([id = state_.refInvoiceId(), company = company_] { return NoteEditor::readInvoiceById(id, company); },
                        [this](const NoteEditor::RefLookup& lookup) { state_.applyInvoiceById(lookup); },
                        kAddNoteScreenCaller);
    }
    // A return starts at the reference, an adjustment at the party, and a read-only note takes no
    // focus here. The cast gives both branches of the conditional the common type QWidget*.
    if (!core().readOnly()) (state_.isReturn() ? static_cast<QWidget*>(reference_) : billing_->partyButton())->setFocus();
}

// Writes the whole state into the widgets and shows the fields of the current mode. It is meant to
// run after any change of state and takes nothing from the widgets, so repeating it does no harm.
void AddNotePanel::refresh() {
    const bool readOnly = core().readOnly();
    const bool returning = state_.isReturn();
    const std::optional<CreditDebitNote>& stored = state_.note();
    returnMode_->setChecked(returning);
    adjustmentMode_->setChecked(!returning);
    returnMode_->setEnabled(!readOnly);
    adjustmentMode_->setEnabled(!readOnly);
    showNumber(state_.docLabel(), state_.docNumber, stored && stored->docNumber && !stored->docNumber->empty());
    refreshShared();
    referenceRow_->setVisible(returning);
    referenceError_->setVisible(returning);
    referenceError_->setText(QString::fromStdString(state_.refError));
    shipBox_->setVisible(returning);
    itemSection_->setVisible(returning);
    // Needs both a return and a company that TotalsRows::registered accepts; an adjustment hides
    // the box for every company.
    interState_->setVisible(returning && TotalsRows::registered(company_));
    fullyReturned_->setVisible(returning);
    fullyReturned_->setChecked(core().fullyPaid());
    fullyReturned_->setEnabled(!readOnly);
    adjustmentHeading_->setVisible(!returning);
    amountLabel_->setText(returning ? QStringLiteral("Return Amount") : QStringLiteral("Adjusted Amount"));
    EditorCells::setText(amount_, QString::fromStdString(core().received));
    // Locked for a return marked as fully returned, even when editable: the inner test is then
    // false or false. An adjustment passes at its first half, whatever the mark says.
    amount_->setEnabled(!readOnly && (!returning || !core().fullyPaid()));
    paymentModeBox_->setVisible(returning);
    reasonLabel_->setText(QStringLiteral("Reason for ") + (returning ? QStringLiteral("Return") : QStringLiteral("Adjustment")));
    reason_->setCurrentText(QString::fromStdString(state_.returnReason));
    reason_->setEnabled(!readOnly);
    refreshTotals();
    showActions(stored && stored->status == "POSTED", core().saving);
}

// Recomputes the totals area alone, cheap enough to follow each key in the amount field. A note
// not stored yet counts with a stored round-off of 0.
void AddNotePanel::refreshTotals() {
    TotalsPanel::Content content = totalsOf(core(), state_.note() ? state_.note()->roundOffPaise : 0);
    // An adjustment shows only its amount: no amount rows, no round-off switch.
    if (!state_.isReturn()) {
        content.rows.clear();
        content.roundOffLink = false;
    }
    // Set for both modes and after the rows are cleared, so an adjustment still shows its total.
    content.totalPaise = state_.totalAmountPaise();
    totals_->show(content);
}

// Gives the field to go on with after the party: the item button for a return, the amount for an
// adjustment, whose item section is hidden.
QWidget* AddNotePanel::focusAfterParty() const {
    return state_.isReturn() ? static_cast<QWidget*>(itemRow_->itemButton()) : amount_;
}

// Does nothing on a read-only note or while the editor is busy. The state takes or refuses the
// item, the refresh shows the result, and the message follows.
void AddNotePanel::addItem() {
    if (core().readOnly() || busy()) return;
    const EditorOutcome outcome = state_.addOrUpdateItem();
    refresh();
    showOutcome(outcome);
    // Back to the item button after a success, ready for the next item; after a refusal the focus
    // is left alone.
    if (outcome.done) itemRow_->itemButton()->setFocus();
}

// Keeps the typed reference in both modes, but looks it up for a return alone.
void AddNotePanel::lookUpInvoice(const QString& text) {
    core().refNo = text.toStdString();
    if (!state_.isReturn()) return;
    // Text, company, date and type are copied as they are at this key press, so later edits cannot
    // change a read under way.
    lookUpReference(
        [text = text.toStdString(), company = company_, date = core().docDate, type = state_.docType()] {
            return NoteEditor::readInvoiceByRef(text, company, date, type);
        },
        [this](const NoteEditor::RefLookup& lookup) {
            state_.applyInvoiceByRef(lookup);
            // Candidates mean that the number fits several invoices, so the user has to choose;
            // otherwise applying the lookup settles it.
            if (!lookup.candidates.empty()) askWhichInvoice();
        },
        kAddNoteScreenCaller);
}

// Opens the choice of invoice unless one is already open, there is nothing to choose from, or the
// note is read-only. The check for choices also guards the front() call below.
void AddNotePanel::askWhichInvoice() {
    if (yearDialog_ || state_.yearChoices().empty() || core().readOnly()) return;
    auto* dialog = new InvoiceYearDialog(state_.yearChoices().front().number, state_.yearChoices(), this);
    // The dialog deletes itself once closed, so its chosen id is read in the accepted handler.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    yearDialog_ = dialog;
    connect(dialog, &QDialog::accepted, this, [this, dialog] { takeInvoice(dialog->chosenId()); });
    // Cancelled, the reference stays without an invoice and the note under it says why.
    connect(dialog, &QDialog::finished, this, [this] { reference_->setFocus(); });
    // open() returns at once and the answer comes through the signals above; no nested event loop
    // runs here.
    dialog->open();
}

// Loads the invoice picked in the dialog and applies it like a lookup by reference.
void AddNotePanel::takeInvoice(const std::string& invoiceId) {
    // Taken by id, as the number alone names more than one invoice; an answer for a number the
    // field no longer holds is dropped.
    lookUpReference([invoiceId, company = company_] { return NoteEditor::readInvoiceById(invoiceId, company); },
                    [this](const NoteEditor::RefLookup& lookup) { state_.applyInvoiceByRef(lookup); },
                    kAddNoteScreenCaller);
}

// Common path of Save and Post. Posting is refused without a post_ button, saving is not.
void AddNotePanel::runAction(bool posting) {
    if (core().readOnly()) return;
    if (posting && !post_) return;
    // beginPost gets the status of the stored note, or an empty string for a new one. The
    // confirmer is made here over this panel and kept by the job, which passes it to
    // NotePosting::run for its questions.
    if (posting)
        runSaveOrPost(state_.beginPost(state_.note() ? state_.note()->status : std::string()),
                      [confirm = UiConfirm::over(this)](const NoteDraft& draft) {
                          return NotePosting::run(draft, confirm);
                      });
    else
        runSaveOrPost(state_.beginSave(), &NoteSaving::run);
}

// Shows the messages first, then leaves for the list if the outcome asks for it; other outcomes
// keep the editor open.
void AddNotePanel::showOutcome(const EditorOutcome& outcome) {
    showMessages(outcome, kAddNoteScreenCaller);
    if (outcome.next == EditorOutcome::Next::BackToList) goBackToList();
}

// The document type picks the list, so a credit note returns to credit notes and a debit note to
// debit notes.
void AddNotePanel::goBackToList() { ScreenRoutes::openNoteList(this, company_, state_.docType()); }

}  // namespace qv
