#pragma once

#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/documents/DocumentEditorFrame.h"
#include "app/documents/EditorCells.h"
#include "app/documents/ItemEntryRow.h"
#include "app/documents/LineCards.h"
#include "app/documents/PartyBlock.h"
#include "app/documents/EditorSections.h"
#include "app/documents/TotalsRows.h"
#include "app/documents/UiConfirm.h"
#include "app/search/ItemSearchSheet.h"
#include "app/search/PartySearchSheet.h"
#include "base/AppLogger.h"
#include "domain/ScreenMode.h"
#include "services/documents/DocumentEditorCore.h"
#include "services/documents/ItemEntryFlow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qv {

// The shared editor frame bound to the DocumentEditorCore that an editor state holds (`State::core()`):
// picking parties and items, the line cards, the dates, reference, notes and payment mode write into
// the core, and the shared sections show it. What is the document's own is the state's and the
// deriving editor's; the frame runs the steps the editor hands it (opening, a reference lookup,
// saving and posting) on a worker and brings them back: what opening read goes to the state's
// `apply`, what an action ended with to its `finish`.
template <typename State>
class DocumentEditor : public DocumentEditorFrame {
public:
    State& state() { return state_; }
    bool isLoading() const { return core().loading; }
    // An editor state with fields of its own beyond the core's tells its unsaved input itself.
    bool hasUnsavedInput() const override {
        if constexpr (requires(const State& s) { s.hasUnsavedInput(); }) return state_.hasUnsavedInput();
        else return core().hasUnsavedInput();
    }
    bool isBusy() const { return busy(); }
    QCheckBox* fullyPaid() const { return fullyPaid_; }
    QLineEdit* received() const { return received_; }

    void pickBillParty() override {
        if (core().readOnly() || core().mode() == ScreenMode::view || busy()) return;
        const std::optional<Party> party =
            PartySearchSheet::pick(this, company_, partyFilter(), billing_->partyButton()->takeTyped());
        if (!party) return;
        core().bindBillParty(*party);
        refresh();
        focusAfterParty()->setFocus();
    }

    void pickShipParty() override {
        if (core().readOnly() || core().mode() == ScreenMode::view || busy()) return;
        const std::optional<Party> party =
            PartySearchSheet::pick(this, company_, partyFilter(), shipping_->partyButton()->takeTyped());
        if (!party) return;
        core().bindShipParty(*party);
        refresh();
        // The items follow the shipping party as they follow the billing one; a challan's only
        // party is this one.
        focusAfterParty()->setFocus();
    }

    void pickItem() override {
        if (core().readOnly() || !takesItems() || busy()) return;
        const std::optional<Item> item = ItemSearchSheet::pick(this, company_, itemRow_->itemButton()->takeTyped());
        if (!item) return;
        core().pickItem(*item);
        refresh();
        focusQuantity();
    }

protected:
    template <typename... StateArgs>
    DocumentEditor(const Company& company, QWidget* parent, StateArgs&&... stateArgs)
        : DocumentEditorFrame(company, parent), state_(std::forward<StateArgs>(stateArgs)...) {}

    DocumentEditorCore& core() { return state_.core(); }
    const DocumentEditorCore& core() const { return state_.core(); }

    virtual bool busy() const { return core().saving || itemBusy_; }
    // The kind of party the party sheet offers; nothing offers every party.
    virtual std::optional<std::string> partyFilter() const { return std::nullopt; }
    virtual QWidget* focusAfterParty() const { return itemRow_->itemButton(); }
    virtual bool takesItems() const { return true; }
    // A stored draft may be posted from the editor; a document that never posts says no.
    virtual bool posts() const { return true; }
    // The document is shown after opening (what takes the focus, what is looked up at once).
    virtual void opened() = 0;
    // What an action ended with: its messages, and where the editor goes next.
    virtual void showOutcome(const EditorOutcome& outcome) = 0;

    void toggleRoundOff() override {
        core().setRoundOffEnabled(!core().roundOffEnabled());
        refresh();
    }

    // The frame of an editor on `stored` (none for a new document) labelled `docLabel`, whose card
    // `fillCard` fills; what the user changes in its shared sections goes into the core. A stored
    // draft of a document that posts offers "Mark as Posted"; `fillBottomBar` adds to the bottom bar;
    // `saveText` names the save button when it is not "Save" / "Update".
    template <class Doc>
    void buildEditor(const std::string& docLabel, const std::optional<Doc>& stored,
                     std::function<void(QWidget* card, QVBoxLayout* column)> fillCard,
                     std::function<void(QWidget* bar)> fillBottomBar = {}, const QString& saveText = {}) {
        buildFrame({titleFor(core().mode(), docLabel), !core().readOnly(), stored.has_value(),
                    posts() && stored && stored->status == "DRAFT", std::move(fillCard), std::move(fillBottomBar),
                    saveText});
        connectCore();
    }

    // Opening: `read` runs on a worker and what it read goes to the state's `apply`; the document
    // shows and `opened` follows. A read that fails still opens the editor with what there is.
    template <typename Read>
    void openDocument(Read read, const char* caller) {
        showLoading();
        AsyncTask::run(
            this, std::move(read),
            [this](std::invoke_result_t<Read> loaded) {
                state_.apply(loaded);
                refresh();
                showContent();
                opened();
            },
            [this, caller](const QString& error) {
                core().loading = false;
                showOpeningFailure(error, caller);
            });
    }

    // A typed reference: `read` looks it up on a worker and `apply` takes the answer back (the state
    // drops an answer for text the field no longer holds); a failed lookup is only logged.
    template <typename Read, typename Apply>
    void lookUpReference(Read read, Apply apply, const char* caller) {
        AsyncTask::run(
            this, std::move(read),
            [this, apply = std::move(apply)](std::invoke_result_t<Read> lookup) {
                apply(lookup);
                refresh();
            },
            [caller](const QString& error) { AppLogger::i("Ref lookup failed: " + error.toStdString(), caller); });
    }

    // A save or post: what the state's start gave (`begun`: a refusal is shown and ends it), `job`
    // on a worker with the snapshot, and the state's `finish` back on the UI thread.
    template <typename Draft, typename Job>
    void runSaveOrPost(std::variant<EditorOutcome, Draft> begun, Job job) {
        using Result = std::invoke_result_t<Job, const Draft&>;
        if (const auto* refusal = std::get_if<EditorOutcome>(&begun)) {
            showOutcome(*refusal);
            return;
        }
        refresh();  // the buttons show the action running
        AsyncTask::run(
            this, [draft = std::get<Draft>(std::move(begun)), job = std::move(job)] { return job(draft); },
            [this](Result result) {
                const EditorOutcome outcome = state_.finish(result);
                if (outcome.done) markSaved();
                refresh();
                showDateError(core().dateError);
                showOutcome(outcome);
            },
            [this](const QString& error) {
                // The jobs report their failures in what they return; this is the unexpected rest.
                state_.finish(Result{EditorOutcome::refused(error.toStdString())});
                refresh();
                SnackBar::show(this, error, SnackBar::failure(), 4000);
            });
    }

    // The entry row into the lines under the document's stock rules: checked here, the item read
    // on a worker, the lines changed back here (a question asked over the editor on the way).
    void enterItem(const ItemEntryFlow::StockRules& rules, const char* caller) {
        if (core().readOnly() || busy()) return;
        auto begun = ItemEntryFlow::begin(core(), rules, caller);
        if (auto* refusal = std::get_if<EditorOutcome>(&begun)) {
            refresh();
            focusRowRefusal();
            showOutcome(*refusal);
            return;
        }
        const ItemEntryFlow::Request request = std::get<ItemEntryFlow::Request>(begun);
        itemBusy_ = true;
        itemRow_->addButton()->setEnabled(false);
        AsyncTask::run(
            this, [request] { return ItemEntryFlow::read(request); },
            [this, request, rules, caller](ItemEntryFlow::Facts facts) {
                itemBusy_ = false;
                const EditorOutcome outcome =
                    ItemEntryFlow::finish(core(), request, facts, rules, UiConfirm::over(this), caller);
                refresh();
                // "+ Add" pressed by the mouse gave its focus up while it was disabled, so a field
                // refused now (a discount above the amount) takes the cursor back.
                focusRowRefusal();
                showOutcome(outcome);
                if (outcome.done) itemRow_->itemButton()->setFocus();
            },
            [this](const QString& error) {
                itemBusy_ = false;
                refresh();
                SnackBar::show(this, error, SnackBar::failure(), 4000);
            });
    }

    // The entry row's first refused field takes the cursor, its message brought into view: a message
    // under the row may stand below the window's edge on a small screen.
    void focusRowRefusal() {
        const ItemEntryRow::Refusal refused = itemRow_->firstRefusal();
        if (refused.message != nullptr) focusWithMessage(refused.field, refused.message);
    }

    // The payment section: the inter-state box, "Marked as Fully ..." and the amount paid with the
    // document beside the payment mode, then the notes; ticking and typing go into the core.
    QWidget* paymentSection(QWidget* parent, const QString& fullyLabel, const QString& amountLabel) {
        auto* section = new QWidget(parent);
        auto* layout = new QVBoxLayout(section);
        layout->setContentsMargins(0, 0, 0, 0);
        addInterStateBox(section, layout);
        fullyPaid_ = new QCheckBox(fullyLabel, section);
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
        connect(received_, &QLineEdit::textEdited, this,
                [this](const QString& text) { core().received = text.toStdString(); });
        row->addWidget(EditorSections::labelled(amountLabel, received_, section), 1);
        row->addSpacing(12);
        row->addWidget(EditorSections::labelled(QStringLiteral("Payment Mode"), makePaymentMode(section), section), 1);
        layout->addLayout(row);
        layout->addSpacing(12);
        addNotesField(section, layout);
        return EditorSections::box(section, parent);
    }

    // The payment section as the core has it; `fullyEditable`: the box may be ticked;
    // `amountEditable`: the amount may be typed while the document is not fully paid.
    void showPayment(bool fullyEditable, bool amountEditable) {
        interState_->setVisible(TotalsRows::registered(company_));
        fullyPaid_->setChecked(core().fullyPaid());
        fullyPaid_->setEnabled(fullyEditable);
        EditorCells::setText(received_, QString::fromStdString(core().received));
        received_->setEnabled(amountEditable && !core().fullyPaid());
    }

    // The shared sections as the core has them.
    void refreshShared() {
        const bool readOnly = core().readOnly();
        const bool viewing = core().mode() == ScreenMode::view;
        showDates(core().docDate, core().dueDate, !readOnly);
        if (reference_ != nullptr) {
            EditorCells::setText(reference_, QString::fromStdString(core().refNo));
            reference_->setEnabled(!readOnly);
        }
        const PartyBinding& parties = core().parties();
        billing_->show(parties.bill(), !viewing, parties.bill().isCash && !viewing, parties.bill().isCash);
        shipBox_->setChecked(parties.shipToDifferentParty());
        shipBox_->setEnabled(!readOnly);
        shipping_->setVisible(parties.shipToDifferentParty());
        shipping_->show(parties.ship(), !viewing, parties.ship().isCash && !viewing, parties.ship().isCash);
        itemRow_->show(core().row, readOnly);
        lines_->show(core().lines, {core().totalDiscountPaise() > 0, TotalsRows::registered(company_), readOnly});
        interState_->setChecked(core().isInterState());
        showPaymentMode(core().paymentMode, !readOnly);
        showNotes(core().notes, !readOnly);
    }

    State state_;
    bool itemBusy_ = false;
    QCheckBox* fullyPaid_ = nullptr;
    QLineEdit* received_ = nullptr;

private:
    void markSaved() {
        if constexpr (requires(State& s) { s.markSaved(); }) state_.markSaved();
        else core().markSaved();
    }

    // A section the document does not show (a challan has no billing party, notes or payment) is
    // absent and left unconnected.
    void connectCore() {
        if (docDate_) connect(docDate_, &QDateEdit::dateChanged, this, [this] {
            core().docDate = EditorCells::dateOf(docDate_, core().docDate);
            // A refused date is told until another is picked.
            core().dateError.clear();
            showDateError("");
        });
        if (dueDate_) connect(dueDate_, &QDateEdit::dateChanged, this,
                [this] { core().dueDate = EditorCells::dateOf(dueDate_, core().dueDate); });
        if (billing_) connect(billing_, &PartyBlock::fieldEdited, this, [this](PartyBinding::Field field, const QString& text) {
            core().setBillingField(field, text.toStdString());
            refresh();
        });
        if (shipBox_) connect(shipBox_, &QCheckBox::clicked, this, [this](bool checked) {
            core().setShipToDifferentParty(checked);
            refresh();
        });
        if (shipping_) connect(shipping_, &PartyBlock::fieldEdited, this, [this](PartyBinding::Field field, const QString& text) {
            core().setShippingField(field, text.toStdString());
            refresh();
        });
        connect(itemRow_, &ItemEntryRow::edited, this, [this](ItemEntryRow::Field field, const QString& text) {
            std::string& target = field == ItemEntryRow::Field::Qty        ? core().row.qty
                                  : field == ItemEntryRow::Field::Discount ? core().row.discount
                                                                           : core().row.rate;
            target = text.toStdString();
        });
        connect(lines_, &LineCards::editLine, this, [this](int index) {
            core().editItem(std::size_t(index));
            refresh();
            focusQuantity();
        });
        connect(lines_, &LineCards::removeLine, this, [this](int index) {
            core().removeItem(std::size_t(index));
            refresh();
        });
        if (paymentMode_) connect(paymentMode_, &QComboBox::activated, this, [this] {
            if (!paymentMode_->currentText().isEmpty()) core().paymentMode = paymentMode_->currentText().toStdString();
        });
        if (notes_) connect(notes_, &QPlainTextEdit::textChanged, this,
                [this] { core().notes = notes_->toPlainText().toStdString(); });
    }
};

}  // namespace qv
