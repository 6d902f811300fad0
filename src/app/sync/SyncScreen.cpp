#include "app/sync/SyncScreen.h"

#include "services/sync/SyncService.h"
#include "services/sync/SyncState.h"

namespace qv {

const ManualRunState::Texts& SyncScreen::texts() {
    static const ManualRunState::Texts t{"All data is up to date", "Syncing…", "Sync Now", "Syncing…", "Last sync: ",
                                         "Sync failed"};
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
                      parent) {
    setObjectName(QStringLiteral("SyncScreen"));
}

}  // namespace qv
