/*
 * Connects the shared DocumentEditor widgets to the QuotationEditor in state_. The constructor
 * builds the card through fillCard() and then asks for the document to be read. refresh() copies
 * the state back into the widgets. Order lookups and saving are passed to the base class as
 * functions that work on copies or on a draft, and their results are applied through state_ or
 * shown by showOutcome().
 */
#include "app/quotations/AddQuotationPanel.h"

#include "app/documents/EditorSections.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/preview/PdfEditorButtons.h"
#include "app/preview/QuotationPdfSources.h"
#include "app/quotations/QuotationScreen.h"
#include "app/share/WhatsAppLauncherButton.h"
#include "services/quotations/QuotationSaving.h"
#include "services/settings/ConfigService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kAddQuotationScreenCaller = "AddQuotationPanel";

}  // namespace

// buildEditor() has to come first, because the save button and the other shared widgets are used
// after it. An existing document gets "Update" and a WhatsApp button for its party's mobile
// number; a new one gets "Save".
AddQuotationPanel::AddQuotationPanel(const Company& company, const std::optional<QuoProforma>& document,
                                     const QString& docType, bool readOnly, ScreenMode mode, QWidget* parent)
    : DocumentEditor(company, parent, company, document, docType.toStdString(), readOnly, mode) {
    setObjectName(QStringLiteral("AddQuotationPanel"));
    buildEditor(state_.docLabel(), document, [this](QWidget* card, QVBoxLayout* column) { fillCard(card, column); });
    // The button can be absent, so it is tested before its text is set.
    if (save_ != nullptr)
        save_->setText((document ? QStringLiteral("Update ") : QStringLiteral("Save ")) +
                       QString::fromStdString(state_.docLabel()));
    // The callback builds the source from state_ each time it is called, so nothing read at
    // opening is kept for later previews.
    new PdfEditorButtons(this, [this] { return QuotationPdfSources::editor(state_); },
                         ConfigService::instance().uiColor());
    if (document) WhatsAppLauncherButton::addTo(this, document->partyMobile);
    // The reading function holds copies of the company and the document instead of the panel, so
    // it doesn't touch widgets or state_.
    openDocument([company = company_, document] { return QuotationEditor::read(company, document); },
                 kAddQuotationScreenCaller);
}

// Rows are added from top to bottom, and their order here is the order on the card.
void AddQuotationPanel::fillCard(QWidget* card, QVBoxLayout* column) {
    column->addWidget(headerRow(card, QString::fromStdString(state_.docLabel()) + QStringLiteral(" Date"),
                                QStringLiteral("Valid Till")));
    column->addSpacing(16);
    // Only a proforma is made from an order, and only while it may be changed.
    if (state_.isProforma() && !core().readOnly()) {
        column->addWidget(referenceRow(card, QStringLiteral("Reference No.")));
        reference_->setPlaceholderText(QStringLiteral("Reference No."));
        reference_->setMaxLength(50);
        // textEdited reports typing but not setText(), so a reference filled in by code doesn't
        // start a lookup.
        connect(reference_, &QLineEdit::textEdited, this, &AddQuotationPanel::lookUpOrder);
        column->addSpacing(16);
    }
    addPartyBlocks(card, column, QStringLiteral("Shipping Details"));
    column->addSpacing(12);
    column->addWidget(itemSection(card, true));
    column->addSpacing(12);
    column->addWidget(buildNotesSection(card));
}

QWidget* AddQuotationPanel::buildNotesSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    addInterStateBox(section, layout);
    addNotesField(section, layout);
    return EditorSections::box(section, parent);
}

// Puts the cursor where work continues: on the party button while the billing name is empty,
// otherwise on the item button. A read-only document gets no focus from here.
void AddQuotationPanel::opened() {
    if (!core().readOnly())
        (core().parties().bill().name.empty() ? billing_->partyButton() : itemRow_->itemButton())->setFocus();
}

// The stored document, not the edited one, decides several things: whether the number counts as
// already given, which needs a non-empty stored number, and which round-off goes into the totals.
// A new document passes 0 for the round-off.
void AddQuotationPanel::refresh() {
    const std::optional<QuoProforma>& stored = state_.document();
    showNumber(state_.docLabel(), state_.docNumber, stored && stored->docNumber && !stored->docNumber->empty());
    refreshShared();
    interState_->setVisible(TotalsRows::registered(company_));
    totals_->show(totalsOf(core(), stored ? stored->roundOffPaise : 0));
    showActions(stored.has_value(), core().saving);
}

void AddQuotationPanel::addItem() { enterItem({}, kAddQuotationScreenCaller); }

void AddQuotationPanel::lookUpOrder(const QString& text) {
    // The reference is stored before the empty test, so clearing the field also clears refNo; it
    // just starts no lookup.
    core().refNo = text.toStdString();
    if (text.isEmpty()) return;
    // Runs on every edit, so typing "12" looks up "1" and then "12". Text, company and date are
    // captured by value, which keeps each lookup on the values it started with.
    lookUpReference([text = text.toStdString(), company = company_,
                     date = core().docDate] { return QuotationEditor::readOrder(text, company, date); },
                    [this](const OrderReference::Lookup& lookup) { state_.applyOrderLookup(lookup); },
                    kAddQuotationScreenCaller);
}

// The guards come before beginSave(), so a read-only document or a second click during a running
// task never produces a draft. The saving function captures nothing and works from the draft
// alone.
void AddQuotationPanel::save() {
    if (core().readOnly() || busy()) return;
    runSaveOrPost(state_.beginSave(), [](const QuotationDraft& draft) { return QuotationSaving::run(draft); });
}

void AddQuotationPanel::showOutcome(const EditorOutcome& outcome) {
    // Messages are shown while this panel is still the current screen, before the list is opened
    // in its place.
    showMessages(outcome, kAddQuotationScreenCaller);
    if (outcome.next == EditorOutcome::Next::BackToList) goBackToList();
}

// Opens a new list for the same document type. Its constructor loads the rows, so a document just
// saved is read afresh.
void AddQuotationPanel::goBackToList() {
    ScreenRoutes::show(this, new QuotationScreen(company_, QString::fromStdString(state_.docType())));
}

}  // namespace qv
