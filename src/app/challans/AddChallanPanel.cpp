/*
 * Builds the challan form and keeps it in step with the editor state. User input goes straight
 * into state_ through the signal handlers, and refresh() goes the other way, writing the state
 * back into the widgets. The constructor first builds the card through fillCard(), then adds the
 * buttons and asks for the document to be read. Saving takes a draft from the state, runs it as a
 * job, and showOutcome() turns the result into messages, focus or a return to the list.
 */
#include "app/challans/AddChallanPanel.h"

#include "app/challans/ChallanScreen.h"
#include "app/challans/ChallanTransportBox.h"
#include "app/documents/EditorSections.h"
#include "app/documents/TotalsPanel.h"
#include "app/edocuments/EDocumentSubject.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/preview/ChallanPdfSources.h"
#include "app/preview/PdfEditorButtons.h"
#include "app/share/WhatsAppLauncherButton.h"
#include "services/challans/ChallanSaving.h"
#include "services/edocuments/EwayBillService.h"
#include "services/settings/ConfigService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kAddChallanScreenCaller = "AddChallanPanel";

// Each entry shows a label and carries its code as item data. The code is what goes into the state
// and what showChoice() looks up, so a label can be reworded without touching stored values.
QComboBox* challanChoice(QWidget* parent, const char* name,
                         std::initializer_list<std::pair<const char*, const char*>> labelsAndCodes) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const auto& [label, code] : labelsAndCodes) box->addItem(QString::fromLatin1(label), QString::fromLatin1(code));
    return box;
}

void showChoice(QComboBox* box, const std::string& code, bool enabled) {
    // findData() gives -1 for an unknown code, and max() turns that into 0, so the first entry is
    // shown. This changes the display alone; the state keeps its code until the user picks an
    // entry.
    box->setCurrentIndex(std::max(0, box->findData(QString::fromStdString(code))));
    box->setEnabled(enabled);
}

}  // namespace

AddChallanPanel::AddChallanPanel(const Company& company, const std::optional<Challan>& challan, bool readOnly,
                                 ScreenMode mode, QWidget* parent)
    : DocumentEditor(company, parent, company, challan, readOnly, mode) {
    setObjectName(QStringLiteral("AddChallanPanel"));
    buildEditor(ChallanEditor::kDocLabel, challan,
                [this](QWidget* card, QVBoxLayout* column) { fillCard(card, column); });
    // The source is built from state_ when the callback runs, not from the challan passed in here.
    pdfButtons_ = new PdfEditorButtons(this, [this] { return ChallanPdfSources::editor(state_); },
                                       ConfigService::instance().uiColor());
    // A stored challan viewed offers its e-way bill in place of saving; the goods travel as its
    // own transport section says, so no transport dialog asks again.
    if (readOnly && challan) {
        // The callbacks read the state when they are called, and the first one needs it to hold a
        // stored challan by then. The e-way bill service, by contrast, is chosen right here from
        // the supply type of the challan passed in.
        showEDocuments({company_, [this] { return state_.challan()->toJson(); }, [this] { return core().lines; }, "",
                        EwayBillService::forChallan(challan->supplyType), {},
                        [this] { return state_.transport.toInput(); }});
    }
    if (challan) WhatsAppLauncherButton::addTo(this, challan->partyMobile);
    // The reading job captures copies of the company and the challan instead of the panel, so it
    // touches no widget or member. It is started last, when the widgets that will show its result
    // exist.
    openDocument([company = company_, challan] { return ChallanEditor::read(company, challan); },
                 kAddChallanScreenCaller);
}

// Creates shipping_ and transport_, which refresh() and showOutcome() use without a null check, so
// this has to run before either of them.
void AddChallanPanel::fillCard(QWidget* card, QVBoxLayout* column) {
    column->addWidget(headerRow(card, QStringLiteral("Challan Date"), QString()));
    column->addSpacing(16);
    column->addWidget(buildKindRow(card));
    column->addSpacing(16);
    shipping_ = new PartyBlock(QStringLiteral("Consignee Details "), true, QStringLiteral("Search Consignee"), card);
    shipping_->setObjectName(QStringLiteral("consigneeBlock"));
    connect(shipping_, &PartyBlock::pickRequested, this, [this] { pickShipParty(); });
    column->addWidget(shipping_);
    column->addSpacing(12);
    // The box edits state_.transport in place, so the new value is already in the state when its
    // changed signal arrives.
    transport_ = new ChallanTransportBox(state_.transport, card);
    connect(transport_, &ChallanTransportBox::changed, this, [this] {
        // transportEdited() comes first so that the next line shows vehicleError as it stands
        // after the edit.
        state_.transportEdited();
        transport_->showVehicleError(state_.vehicleError);
    });
    column->addWidget(EditorSections::box(transport_, card));
    column->addSpacing(12);
    column->addWidget(itemSection(card, false));
}

QWidget* AddChallanPanel::buildKindRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    supplyType_ = challanChoice(row, "supplyType", {{"OUTWARD", "OUTWARD"}, {"INWARD", "INWARD"}});
    purpose_ = challanChoice(row, "purpose",
                             {{"Job Work", "JOB_WORK"}, {"Stock Transfer", "TRANSFER"}, {"Return", "RETURN"},
                              {"Approval", "APPROVAL"}});
    // activated fires when the user picks an entry, not on setCurrentIndex(), so refresh() can set
    // these boxes without writing back into the state.
    connect(supplyType_, &QComboBox::activated, this,
            [this] { state_.supplyType = supplyType_->currentData().toString().toStdString(); });
    connect(purpose_, &QComboBox::activated, this,
            [this] { state_.purpose = purpose_->currentData().toString().toStdString(); });
    layout->addWidget(EditorSections::labelled(QStringLiteral("Supply Type"), supplyType_, row), 1);
    layout->addSpacing(12);
    layout->addWidget(EditorSections::labelled(QStringLiteral("Purpose"), purpose_, row), 1);
    return row;
}

// An editable form starts on the consignee button while no consignee is named, otherwise on the
// item button, since that is the next thing to fill in. A read-only form leaves the focus alone.
void AddChallanPanel::opened() {
    if (core().readOnly()) return;
    (core().parties().ship().name.empty() ? shipping_->partyButton() : itemRow_->itemButton())->setFocus();
}

// Writes the whole state into the widgets. Anything the user may change has to be in state_ before
// this runs, or the old value comes back on screen.
void AddChallanPanel::refresh() {
    const bool readOnly = core().readOnly();
    const bool stored = state_.challan().has_value();
    // The number appears only for a stored challan; before that the heading ends at "#".
    numberLabel_->setText(QStringLiteral("Challan No: #") +
                          (stored ? QString::fromStdString(state_.docNumber).trimmed() : QString()));
    showDates(core().docDate, core().dueDate, !readOnly);
    showChoice(supplyType_, state_.supplyType, !readOnly);
    showChoice(purpose_, state_.purpose, !readOnly);
    // The consignee block follows the screen mode while the other fields follow readOnly.
    // ChallanScreen derives readOnly from the mode, so for panels opened there the two agree.
    const bool viewing = core().mode() == ScreenMode::view;
    shipping_->show(core().parties().ship(), !viewing, false, false);
    transport_->show(!readOnly);
    transport_->showVehicleError(state_.vehicleError);
    itemRow_->show(core().row, readOnly);
    lines_->show(core().lines, {false, TotalsRows::registered(company_), readOnly});
    refreshTotals();
    showActions(stored, core().saving);
}

void AddChallanPanel::refreshTotals() {
    // A challan bills nothing: no round-off, the total is what the goods are worth with tax.
    TotalsPanel::Content content = totalsOf(core(), 0);
    content.roundOffLink = false;
    content.roundOffRow = false;
    // The total comes from a challan built from the current state and replaces the figure that
    // totalsOf() put there. The amount in words is left out when it is 0 or less.
    content.totalPaise = state_.buildChallan().payableAmountPaise;
    content.words = content.totalPaise > 0;
    totals_->show(content);
}

void AddChallanPanel::addItem() { enterItem(state_.stockRules(), kAddChallanScreenCaller); }

// The busy check makes a second press do nothing while a job is still running, so one challan is
// not saved twice.
void AddChallanPanel::save() {
    if (core().readOnly() || busy()) return;
    // The job gets the draft and a confirmer made here, and does not capture the panel.
    runSaveOrPost(state_.beginSave(),
                  [confirm = UiConfirm::over(this)](const ChallanDraft& draft) { return ChallanSaving::run(draft, confirm); });
}

void AddChallanPanel::showOutcome(const EditorOutcome& outcome) {
    // A vehicle number refused at saving is told under its field, which takes the focus.
    transport_->showVehicleError(state_.vehicleError);
    if (!state_.vehicleError.empty()) focusWithMessage(transport_->vehicleNo(), transport_->vehicleError());
    showMessages(outcome, kAddChallanScreenCaller);
    // Leaving comes last, after the messages have been handed over for display.
    if (outcome.next == EditorOutcome::Next::BackToList) goBackToList();
}

// A new list screen reloads in its constructor, so the user returns to freshly read rows.
void AddChallanPanel::goBackToList() { ScreenRoutes::show(this, new ChallanScreen(company_)); }

}  // namespace qv
