/*
 * Supplies the manual-run page with the sync calls and adds below it a list of the rows that did
 * not get across. A notice from SyncRunNotifier is passed to the application's thread, where
 * followSyncs() updates the running and failed state. The list is filled separately:
 * lastReloaded() and showMoreIssues() set the limit, loadIssues() reads the rows and counts, and
 * showIssues() puts them on the page.
 */
#include "app/sync/SyncScreen.h"

#include "app/common/AsyncTask.h"
#include "base/AppLogger.h"
#include "services/sync/SyncRunNotifier.h"
#include "services/sync/SyncService.h"
#include "services/settings/SyncState.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace qv {

// Being static, it can be called while the base class is still being constructed, as the
// constructor does.
const ManualRunState::Texts& SyncScreen::texts() {
    static const ManualRunState::Texts t{"All data is up to date", "Syncing…", "Sync Now", "Syncing…", "Last sync: ",
                                         "Sync failed", "Sync ended: "};
    return t;
}

SyncScreen::SyncScreen(const Company& company, QWidget* parent)
    : ManualRunScreen(company,
                      Setup{QStringLiteral("Sync"), texts(),
                            QStringLiteral("Sync keeps your data updated across devices.\n"
                                           "Manual sync will push pending changes and pull latest updates."),
                            [](const std::string& companyId) { SyncService().sync(companyId).throwIfFailed(); },
                            [](const std::string& companyId) { return SyncState::getLastPulledAt(companyId); },
                            "SyncScreen", "Manual sync failed: "},
                      parent),
      companyId_(company.companyId) {
    setObjectName(QStringLiteral("SyncScreen"));
    issuesBox_ = new QWidget(this);
    auto* box = new QVBoxLayout(issuesBox_);
    box->setContentsMargins(0, 12, 0, 0);
    issuesHeading_ = new QLabel(issuesBox_);
    issuesHeading_->setObjectName(QStringLiteral("syncIssuesHeading"));
    issuesHeading_->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
    box->addWidget(issuesHeading_);
    issuesHint_ = new QLabel(QString::fromUtf8(SyncIssues::kHowToFix), issuesBox_);
    issuesHint_->setObjectName(QStringLiteral("syncIssuesHint"));
    issuesHint_->setWordWrap(true);
    issuesHint_->setStyleSheet(QStringLiteral("color: #616161;"));
    box->addWidget(issuesHint_);
    issues_ = new QListWidget(issuesBox_);
    issues_->setObjectName(QStringLiteral("syncIssues"));
    issues_->setWordWrap(true);
    box->addWidget(issues_);
    moreIssues_ = new QPushButton(QStringLiteral("Show more"), issuesBox_);
    moreIssues_->setObjectName(QStringLiteral("syncIssuesMore"));
    connect(moreIssues_, &QPushButton::clicked, this, &SyncScreen::showMoreIssues);
    box->addWidget(moreIssues_, 0, Qt::AlignLeft);
    // Stays hidden until showIssues() has rows to list.
    issuesBox_->hide();
    addSection(issuesBox_);
    // A sync ends on a worker: the page hears of it on this thread, and only while it is there.
    syncListener_ = SyncRunNotifier::instance().addListener([self = QPointer<SyncScreen>(this)] {
        // The call is queued on qApp because the page may be gone before it runs. The pointer is
        // tested inside the queued call, on the thread that destroys the page, so the page cannot
        // vanish between test and use.
        QMetaObject::invokeMethod(qApp, [self] {
            if (self) self->followSyncs();
        }, Qt::QueuedConnection);
    });
    // Picks up a sync that was already running before the listener was added.
    followSyncs();
}

SyncScreen::~SyncScreen() { SyncRunNotifier::instance().removeListener(syncListener_); }

// An ending is passed on only when the last result exists and is not completed; no result yet and
// a completed one both give nullopt.
void SyncScreen::followSyncs() {
    const SyncRunNotifier& runs = SyncRunNotifier::instance();
    const std::optional<SyncResult> last = runs.lastResult(companyId_);
    showRunsGoing(runs.isRunning(companyId_),
                  last && !last->isCompleted() ? std::optional<std::string>(last->shown()) : std::nullopt);
}

QStringList SyncScreen::issueLines() const {
    QStringList lines;
    for (int i = 0; i < issues_->count(); ++i) lines << issues_->item(i)->text();
    return lines;
}

void SyncScreen::lastReloaded() {
    issuesShown_ = kIssuesPerPage;
    loadIssues();
}

// The limit grows and the rows are read again from the first, so 100 becomes 200 and the list is
// replaced, not appended to.
void SyncScreen::showMoreIssues() {
    issuesShown_ += kIssuesPerPage;
    loadIssues();
}

void SyncScreen::loadIssues() {
    // The work gets copies of the company id and the limit and so reads no member of the page. If
    // it fails, the error is logged and the list stays as it was.
    AsyncTask::run(
        this,
        [companyId = companyId_, shown = issuesShown_] {
            return IssuePage{SyncIssues::forCompany(companyId, shown), SyncIssues::countFor(companyId),
                             SyncService::changesWaiting(companyId), SyncIssues::countListed(companyId)};
        },
        [this](const IssuePage& page) { showIssues(page); },
        [](const QString& error) {
            AppLogger::e("Rows not synced could not be read: ", "SyncScreen", error.toStdString());
        });
}

void SyncScreen::showIssues(const IssuePage& page) {
    issues_->clear();
    for (const SyncIssues::Issue& issue : page.issues) {
        issues_->addItem(QString::fromStdString(issue.title + " — " + issue.state + ": " + issue.reason));
    }
    // Postings undone here got across (the other computer's stands): they are told, not counted as
    // rows not synced.
    QStringList heading;
    // With total 3 and listed 5 the heading reads "Not synced (3) · Postings undone (2)"; with
    // total 0 and listed 2 only the second part appears. When both are 0 the text is set but the
    // box is hidden below.
    if (page.total > 0 || page.listed == page.total) heading << QStringLiteral("Not synced (%1)").arg(page.total);
    if (page.listed > page.total) heading << QStringLiteral("Postings undone (%1)").arg(page.listed - page.total);
    issuesHeading_->setText(heading.join(QStringLiteral(" · ")));
    // What to change so a row goes through says nothing of a posting undone: nothing is left to do.
    issuesHint_->setVisible(page.total > 0);
    // With 250 rows listed, the button stays after 100 and 200 and goes once the limit of 300
    // brings in all 250.
    moreIssues_->setVisible(static_cast<std::int64_t>(page.issues.size()) < page.listed);
    issuesBox_->setVisible(page.listed > 0);
    setBacklog(static_cast<std::size_t>(page.total), static_cast<std::size_t>(page.changesWaiting));
}

}  // namespace qv
