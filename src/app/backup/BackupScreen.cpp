/*
 * Sets up the shared manual-run screen for backups: it supplies the texts, the push to the server
 * and the time of the last push. When the base calls lastReloaded(), two counts are read on a
 * worker and handed to setBacklog() for the status line.
 */
#include "app/backup/BackupScreen.h"

#include "app/common/AsyncTask.h"
#include "base/AppLogger.h"
#include "services/settings/SyncState.h"
#include "services/sync/SyncIssues.h"
#include "services/sync/SyncService.h"

#include <cstdint>
#include <utility>

namespace qv {

const ManualRunState::Texts& BackupScreen::texts() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The strings are positional: their order must follow the fields of Texts.
    static const ManualRunState::Texts t{"All Data is Up to Date", "Backup in Progress...", "Backup Now",
                                         "Backup In Progress",     "Last Backup: ",         "Backup failed",
                                         "Backup ended: "};
    return t;
}

BackupScreen::BackupScreen(const Company& company, QWidget* parent)
    : ManualRunScreen(company,
                      Setup{QStringLiteral("Backup"), texts(),
                            QStringLiteral("Backup keeps your data safe at cloud.\n"
                                           "Manual Backup will push pending changes to cloud."),
                            [](const std::string& companyId) { SyncService().pushChanges(companyId).throwIfFailed(); },
                            [](const std::string& companyId) { return SyncState::getLastPushedAt(companyId); },
                            "BackupScreen", "Manual Backup failed: "},
                      parent),
      companyId_(company.companyId) {
    setObjectName(QStringLiteral("BackupScreen"));
}

void BackupScreen::lastReloaded() {
    AsyncTask::run(
        this,
        [companyId = companyId_] {
            // Both counts come from one worker run, so the line is updated with the pair at once.
            return std::pair{SyncIssues::countFor(companyId), SyncService::changesWaiting(companyId)};
        },
        [this](std::pair<std::int64_t, std::int64_t> counts) {
            setBacklog(static_cast<std::size_t>(counts.first), static_cast<std::size_t>(counts.second));
        },
        [](const QString& error) {
            // A failed read is only logged; the backlog shown before stays.
            AppLogger::e("Rows not synced could not be read: ", "BackupScreen", error.toStdString());
        });
}

}  // namespace qv
