/*
 * Lays out the page and drives its runs through state_, which holds the busy mark, the failure and
 * the times. Work goes to AsyncTask with copies of what it needs; the callbacks change state_, and
 * refresh() then copies it into the widgets. Code that changes state_ must call refresh(), or the
 * page goes on showing the old state. Runs started elsewhere come in through showRunsGoing().
 */
#include "app/common/ManualRunScreen.h"

#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "base/AppLogger.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

// state_ takes its texts from setup_, not from the moved-from parameter, so setup_ must stay
// declared before state_ in the class.
ManualRunScreen::ManualRunScreen(const Company& company, Setup setup, QWidget* parent)
    : QWidget(parent), companyId_(company.companyId), setup_(std::move(setup)), state_(setup_.texts) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TitleBar(setup_.title, false, this));

    auto* body = new QWidget(this);
    auto* column = column_ = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    status_ = new QLabel(body);
    status_->setObjectName(QStringLiteral("runStatus"));
    status_->setWordWrap(true);
    QFont heading = status_->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    heading.setBold(true);
    status_->setFont(heading);
    column->addWidget(status_);
    last_ = new QLabel(body);
    last_->setObjectName(QStringLiteral("runLast"));
    last_->setStyleSheet(QStringLiteral("color: #616161;"));
    column->addWidget(last_);
    ended_ = new QLabel(body);
    ended_->setObjectName(QStringLiteral("runEnded"));
    ended_->setStyleSheet(QStringLiteral("color: #616161;"));
    column->addWidget(ended_);
    busyBar_ = new QProgressBar(body);
    busyBar_->setObjectName(QStringLiteral("runBusy"));
    // An empty range makes the bar show movement instead of a percentage, as a run reports no
    // progress.
    busyBar_->setRange(0, 0);
    busyBar_->setTextVisible(false);
    busyBar_->setMaximumHeight(6);
    column->addWidget(busyBar_);
    button_ = new QPushButton(body);
    button_->setObjectName(QStringLiteral("runButton"));
    button_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    button_->setMinimumHeight(40);
    button_->setDefault(true);
    connect(button_, &QPushButton::clicked, this, &ManualRunScreen::runNow);
    column->addWidget(button_);
    auto* note = new QLabel(setup_.note, body);
    note->setObjectName(QStringLiteral("runNote"));
    note->setStyleSheet(QStringLiteral("color: #757575;"));
    note->setWordWrap(true);
    column->addWidget(note);
    // Must stay the last item of the column: addSection() inserts just before it.
    column->addStretch(1);
    layout->addWidget(body, 1);

    refresh();
    loadLast();
}

// The column starts with seven items, the stretch last, so the first section goes in at index 6,
// under the note, and the next at 7, below the first.
void ManualRunScreen::addSection(QWidget* section) {
    // Above the stretch that keeps the column at the top.
    column_->insertWidget(column_->count() - 1, section);
}

QString ManualRunScreen::statusText() const { return status_->text(); }

QString ManualRunScreen::lastText() const { return last_->text(); }

QString ManualRunScreen::endedText() const { return ended_->text(); }

void ManualRunScreen::setBacklog(std::size_t rowsNotSynced, std::size_t changesWaiting) {
    state_.setRowsNotSynced(rowsNotSynced);
    state_.setChangesWaiting(changesWaiting);
    refresh();
}

void ManualRunScreen::showRunsGoing(bool going, std::optional<std::string> failure) {
    if (going) {
        // Does nothing when the button's own run is going, so that run is not taken for a followed
        // one.
        state_.follow();
        refresh();
        return;
    }
    // Reports that nothing is going may come at any time; only the end of a followed run counts. A
    // run started by the button ends in its own callbacks.
    if (!state_.following()) return;
    state_.followedEnded(std::move(failure));
    refresh();
    loadLast();
}

void ManualRunScreen::loadLast() {
    const std::string companyId = companyId_;
    AsyncTask::run(
        this, [read = setup_.readLast, companyId] { return read(companyId); },
        [this](std::int64_t last) {
            state_.setLast(last);
            refresh();
            lastReloaded();
        },
        [this](const QString& error) {
            // A failed read leaves state_ alone: the time shown before stays, and the status line
            // does not call it a failed run.
            AppLogger::e(setup_.failureLog, setup_.caller, error.toStdString());
            SnackBar::show(this, QString::fromStdString(state_.failureMessage(error.toStdString())), SnackBar::failure(),
                           4000);
            lastReloaded();
        });
}

void ManualRunScreen::runNow() {
    // Marks the state busy at once, so a second call before the run ends returns here.
    if (!state_.tryStart()) return;
    refresh();
    const std::string companyId = companyId_;
    AsyncTask::run(
        this,
        [run = setup_.run, read = setup_.readLast, companyId] {
            // When this raises, the read is skipped and the error callback runs, so a failed run
            // leaves the last time as it was.
            run(companyId);
            return read(companyId);
        },
        [this](std::int64_t last) {
            state_.succeeded(last);
            refresh();
            lastReloaded();
        },
        [this](const QString& error) {
            AppLogger::e(setup_.failureLog, setup_.caller, error.toStdString());
            // Kept in state_, so the status line still gives the reason once the snack bar has
            // gone.
            state_.failed(error.toStdString());
            refresh();
            SnackBar::show(this, QString::fromStdString(state_.failureMessage(error.toStdString())), SnackBar::failure(),
                           4000);
            lastReloaded();
        });
}

void ManualRunScreen::refresh() {
    status_->setText(QString::fromStdString(state_.status()));
    // An empty style sheet takes the red away again after a later success.
    status_->setStyleSheet(state_.statusIsWarning() ? QStringLiteral("color: #c62828;") : QString());
    last_->setText(QString::fromStdString(state_.lastLine()));
    ended_->setText(QString::fromStdString(state_.endedLine()));
    // Hidden while empty, so it leaves no gap in the column.
    ended_->setVisible(!ended_->text().isEmpty());
    busyBar_->setVisible(state_.busy());
    button_->setText(QString::fromStdString(state_.button()));
    button_->setEnabled(!state_.busy());
}

}  // namespace qv
