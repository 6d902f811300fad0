/*
 * Draws a document's e-invoice and e-way bill buttons from one state object and carries out the
 * actions behind them. A click leads to an action method, which checks that nothing of its kind is
 * running, gets a confirmation or transport details where needed, and passes a job to run(). run()
 * raises a busy flag in the state, reports the outcome and, after a success, reloads the stored
 * rows. refresh() is the one place that turns state into button texts, menu entries and the
 * visible page, so a change to the state shows only after it is called.
 */
#include "app/edocuments/EDocumentBar.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/Common.h"
#include "app/common/SnackBar.h"
#include "app/edocuments/TransportDailog.h"
#include "services/edocuments/DocumentMapFields.h"
#include "services/edocuments/EinvoiceService.h"
#include "services/edocuments/EwayBillService.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace qv {

namespace {

// Red and Grey have fixed meanings here and any other look gets the ordinary interface colour. A
// disabled QPushButton is painted light grey whatever its fill.
QString edocumentButtonStyle(EDocumentBarState::Look look) {
    const QString fill = look == EDocumentBarState::Look::Red    ? AppColors::redAccent().name()
                         : look == EDocumentBarState::Look::Grey ? QStringLiteral("#9e9e9e")
                                                                 : AppColors::ui().name();
    return QStringLiteral("QPushButton, QToolButton { background: %1; color: white; border: none; border-radius: 4px;"
                          " padding: 6px 12px; } QPushButton:disabled { background: #bdbdbd; }")
        .arg(fill);
}

// A small moving bar in place of a button's text while its action runs.
void edocumentAddProgress(QPushButton* button) {
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* bar = new QProgressBar(button);
    // An equal minimum and maximum puts a QProgressBar in its busy mode, moving without a
    // percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    layout->addWidget(bar);
}

QColor edocumentColourOf(EDocumentOutcome::Tone tone) {
    switch (tone) {
    case EDocumentOutcome::Tone::Success:
        return SnackBar::success();
    case EDocumentOutcome::Tone::TimedOut:
        return SnackBar::timeout();
    case EDocumentOutcome::Tone::Failed:
        break;
    }
    // Failed, and any value outside the enum, ends here, so an unknown tone is coloured as a
    // failure.
    return SnackBar::failure();
}

// Asks `question`; true only when the cancellation is confirmed.
bool edocumentConfirmed(QWidget* parent, const EDocumentBarState::Question& question) {
    return Common::showConfirmDialog(parent, QString::fromStdString(question.title),
                                     QString::fromStdString(question.text), QString::fromStdString(question.confirm),
                                     QString::fromStdString(question.keep));
}

}  // namespace

// The e-invoice button exists only when the subject names an e-invoice type; otherwise irn_ stays
// null and the e-way bill area has the whole width. With both present, equal stretch factors share
// the width between them.
EDocumentBar::EDocumentBar(EDocumentSubject subject, QWidget* parent) : QWidget(parent), subject_(std::move(subject)) {
    setObjectName(QStringLiteral("EDocumentBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (!subject_.einvoiceType.empty()) {
        irn_ = new QPushButton(this);
        irn_->setObjectName(QStringLiteral("irnButton"));
        irn_->setMinimumHeight(38);
        edocumentAddProgress(irn_);
        // One button serves both actions. The state is read at the moment of the click, so the
        // same connection generates before an IRN exists and cancels afterwards.
        connect(irn_, &QPushButton::clicked, this, [this] { state_.irnGenerated() ? cancelIrn() : generateIrn(); });
        layout->addWidget(irn_, 1);
    }
    layout->addWidget(buildEwbArea(), 1);
    // Draws the bar from the initial state first, so that it is complete while the stored rows are
    // still being loaded.
    refresh();
    reload();
}

// Makes the four pages that take turns in the e-way bill area: generate, actions menu, busy and
// empty. A stack shows one page at a time and keeps its place in the row, so the e-invoice button
// does not shift when the page changes. refresh() picks the page.
QWidget* EDocumentBar::buildEwbArea() {
    ewbArea_ = new QStackedWidget(this);
    ewbArea_->setMinimumHeight(38);
    const QIcon truck = style()->standardIcon(QStyle::SP_DriveNetIcon);
    generateEwb_ = new QPushButton(truck, QString(), ewbArea_);
    generateEwb_->setObjectName(QStringLiteral("generateEwbButton"));
    generateEwb_->setStyleSheet(edocumentButtonStyle(EDocumentBarState::Look::Plain));
    connect(generateEwb_, &QPushButton::clicked, this, &EDocumentBar::generateEwayBill);
    ewbMenu_ = new QToolButton(ewbArea_);
    ewbMenu_->setObjectName(QStringLiteral("ewbMenuButton"));
    ewbMenu_->setIcon(truck);
    ewbMenu_->setText(QStringLiteral("E-Way Bill Actions"));
    ewbMenu_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ewbMenu_->setPopupMode(QToolButton::InstantPopup);
    ewbMenu_->setStyleSheet(edocumentButtonStyle(EDocumentBarState::Look::Plain));
    // The menu starts empty; refresh() fills it from the state.
    ewbMenu_->setMenu(new QMenu(ewbMenu_));
    ewbMenu_->menu()->setObjectName(QStringLiteral("ewbMenu"));
    ewbBusy_ = new QPushButton(ewbArea_);
    ewbBusy_->setObjectName(QStringLiteral("ewbBusyButton"));
    ewbBusy_->setEnabled(false);
    edocumentAddProgress(ewbBusy_);
    ewbEmpty_ = new QWidget(ewbArea_);
    for (QWidget* page : {static_cast<QWidget*>(generateEwb_), static_cast<QWidget*>(ewbMenu_),
                          static_cast<QWidget*>(ewbBusy_), ewbEmpty_}) {
        ewbArea_->addWidget(page);
    }
    return ewbArea_;
}

// Asks the subject for its document on each call instead of keeping the id, so a later answer is
// picked up. A document without the field gives an empty string.
std::string EDocumentBar::docId() const {
    return DocumentMapFields::text(subject_.document(), "doc_id").value_or("");
}

std::string EDocumentBar::docNumber() const {
    return DocumentMapFields::text(subject_.document(), "doc_number").value_or("");
}

void EDocumentBar::reload() { reloadThen({}); }

// Loads the rows, applies them and redraws, in that order, before calling `then`, which therefore
// sees the new state. The id and company are copied when the load is requested, so the loading
// step does not touch the bar.
void EDocumentBar::reloadThen(std::function<void()> then) {
    AsyncTask::run(
        this, [id = docId(), companyId = subject_.company.companyId] { return EDocumentBarState::load(id, companyId); },
        [this, then = std::move(then)](const EDocumentBarState::Rows& rows) {
            state_.apply(rows);
            refresh();
            if (then) then();
        },
        [this](const QString& error) { SnackBar::show(this, error, SnackBar::failure(), 4000); });
}

void EDocumentBar::refresh() {
    // irn_ is null for a subject without an e-invoice type.
    if (irn_) {
        const EDocumentBarState::IrnButton look = state_.irnButton();
        irn_->setText(look.busy ? QString() : QString::fromStdString(look.label));
        // The busy button loses its text to the moving bar, so the tooltip still carries the
        // label.
        irn_->setToolTip(QString::fromStdString(look.label));
        // The icon depends on the label's exact wording: if the state's "Generate E-Invoice" is
        // reworded, the cancel icon appears instead.
        irn_->setIcon(look.busy ? QIcon()
                                : style()->standardIcon(look.label == "Generate E-Invoice" ? QStyle::SP_FileDialogInfoView
                                                                                           : QStyle::SP_DialogCancelButton));
        irn_->setEnabled(look.enabled);
        irn_->setStyleSheet(edocumentButtonStyle(look.look));
        for (QProgressBar* bar : irn_->findChildren<QProgressBar*>()) bar->setVisible(look.busy);
    }
    generateEwb_->setText(QString::fromStdString(state_.generateLabel()));
    QMenu* menu = ewbMenu_->menu();
    // clear() deletes the actions the menu owns, and their connections go with them, so repeated
    // refreshes do not pile up handlers.
    menu->clear();
    for (const std::string& entry : state_.menuEntries()) {
        QAction* action = menu->addAction(QString::fromStdString(entry));
        connect(action, &QAction::triggered, this, [this, entry] {
            // Entries are matched by their exact text, which must stay the same as in the state's
            // menuEntries(). An entry that matches none of these appears in the menu but does
            // nothing.
            if (entry == "Cancel E-Way Bill") cancelEwayBill();
            if (entry == "Extend Validity") extendValidity();
            if (entry == "Update Transport") updateTransport();
            if (entry == "View E-Way Bill" && subject_.preview) subject_.preview();
        });
    }
    switch (state_.ewbArea()) {
    case EDocumentBarState::EwbArea::Busy:
        ewbArea_->setCurrentWidget(ewbBusy_);
        break;
    case EDocumentBarState::EwbArea::Menu:
        ewbArea_->setCurrentWidget(ewbMenu_);
        break;
    case EDocumentBarState::EwbArea::Empty:
        ewbArea_->setCurrentWidget(ewbEmpty_);
        break;
    case EDocumentBarState::EwbArea::Generate:
        ewbArea_->setCurrentWidget(generateEwb_);
        break;
    }
}

void EDocumentBar::tell(const EDocumentOutcome& outcome) {
    SnackBar::show(this, QString::fromStdString(outcome.message), edocumentColourOf(outcome.tone), 4000);
}

// Common path for the service calls. `flag` points to the busy member of the state that stands for
// this action, so one function can serve several buttons. `then` is called only after a successful
// outcome and the reload that follows it.
void EDocumentBar::run(bool EDocumentBarState::*flag, Job job, std::function<void()> then) {
    state_.*flag = true;
    refresh();
    const auto finish = [this, flag] {
        state_.*flag = false;
        refresh();
    };
    AsyncTask::run(
        this, std::move(job),
        [this, finish, then = std::move(then)](const EDocumentOutcome& outcome) {
            tell(outcome);
            // A failed outcome ends the action at once with no reload, leaving the rows as they
            // were.
            if (!outcome.ok()) return finish();
            // After a success the flag stays up until the new rows are applied. Cleared earlier,
            // the button would be offered again with its old label, such as Generate for an IRN
            // that now exists.
            reloadThen([finish, then] {
                finish();
                if (then) then();
            });
        },
        [this, finish](const QString& error) {
            SnackBar::show(this, error, SnackBar::failure(), 4000);
            finish();
        });
}

void EDocumentBar::generateIrn() {
    if (state_.irnBusy) return;
    run(&EDocumentBarState::irnBusy,
        [company = subject_.company, type = subject_.einvoiceType, doc = subject_.document(), lines = subject_.lines()] {
            return EinvoiceService::generateIRN(company, type, doc, lines);
        },
        // The preview opens after this action has ended, so its own dialog loop does not hold it.
        [this] {
            if (subject_.preview) QTimer::singleShot(0, this, [this] { subject_.preview(); });
        });
}

void EDocumentBar::cancelIrn() {
    // cancelIRN() needs the stored row, and the dereference below relies on this check.
    if (state_.irnBusy || !state_.rows().einvoice) return;
    if (!edocumentConfirmed(this, EDocumentBarState::cancelIrnQuestion(docNumber()))) return;
    run(&EDocumentBarState::irnBusy, [company = subject_.company, row = *state_.rows().einvoice] {
        return EinvoiceService::cancelIRN(company, row);
    });
}

// Generates the bill in two stages, first the transport details and then the request. The flag is
// raised for the first stage by hand and for the second by run().
void EDocumentBar::generateEwayBill() {
    if (state_.ewbBusy()) return;
    state_.generatingEwb = true;
    refresh();
    // A subject that supplies its own transport skips the dialog. An empty result can therefore
    // come only from the dialog and means that nothing is to be generated.
    const std::optional<TransportInput> transport = subject_.generationTransport
                                                        ? std::optional<TransportInput>(subject_.generationTransport())
                                                        : TransportDailog::showGenerateEwbDialog(this, false);
    // Cleared without a redraw: either the next line redraws the idle bar, or run() raises the
    // flag again and redraws straight away.
    state_.generatingEwb = false;
    if (!transport) return refresh();
    // The document and lines are fetched after the dialog has closed, so the request uses them as
    // they are then.
    run(&EDocumentBarState::generatingEwb,
        [company = subject_.company, doc = subject_.document(), lines = subject_.lines(), request = subject_.ewaybill,
         transport = *transport] { return EwayBillService::generateEwayBill(company, doc, lines, request, transport); });
}

void EDocumentBar::cancelEwayBill() {
    if (state_.ewbBusy() || !state_.rows().ewaybill) return;
    // The question comes before any flag is raised, so answering no leaves nothing to undo.
    if (!edocumentConfirmed(this, EDocumentBarState::cancelEwbQuestion(docNumber()))) return;
    run(&EDocumentBarState::cancellingEwb, [company = subject_.company, row = *state_.rows().ewaybill] {
        return EwayBillService::cancelEwayBill(company, row);
    });
}

// Follows the two stages of generateEwayBill(), but needs a stored bill, whose row goes into the
// request with the new input. Closing the dialog without input only redraws the bar.
void EDocumentBar::extendValidity() {
    if (state_.ewbBusy() || !state_.rows().ewaybill) return;
    state_.extendingEwb = true;
    refresh();
    const std::optional<ExtendedInput> input = TransportDailog::showEWBExtendedDialog(this);
    state_.extendingEwb = false;
    if (!input) return refresh();
    run(&EDocumentBarState::extendingEwb,
        [company = subject_.company, doc = subject_.document(), row = *state_.rows().ewaybill, input = *input] {
            return EwayBillService::extendValidity(company, doc, row, input);
        });
}

void EDocumentBar::updateTransport() {
    if (state_.ewbBusy() || !state_.rows().ewaybill) return;
    // Shares its busy flag with cancelEwayBill(), so code that reads cancellingEwb cannot tell an
    // update from a cancellation.
    state_.cancellingEwb = true;
    refresh();
    // The same dialog as for generation, called with true here and false there.
    const std::optional<TransportInput> input = TransportDailog::showGenerateEwbDialog(this, true);
    state_.cancellingEwb = false;
    if (!input) return refresh();
    run(&EDocumentBarState::cancellingEwb,
        [company = subject_.company, doc = subject_.document(), number = state_.ewaybillNo(), input = *input] {
            return EwayBillService::updateTransport(company, doc, number, input);
        });
}

}  // namespace qv
