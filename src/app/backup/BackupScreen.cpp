#include "app/backup/BackupScreen.h"

#include "services/sync/SyncService.h"
#include "services/settings/SyncState.h"

namespace qv {

const ManualRunState::Texts& BackupScreen::texts() {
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
                      parent) {
    setObjectName(QStringLiteral("BackupScreen"));
}

}  // namespace qv
