#include "app/shell/ScreenFactory.h"

#include "app/backup/BackupScreen.h"
#include "app/dashboard/DashboardScreen.h"
#include "app/items/ItemScreen.h"
#include "app/shell/PlaceholderScreen.h"
#include "app/sync/SyncScreen.h"

namespace qv {

QWidget* ScreenFactory::create(const QString& menuLabel, const Company& company) {
    if (menuLabel == QStringLiteral("Dashboard")) return new DashboardScreen(company);
    if (menuLabel == QStringLiteral("Backup")) return new BackupScreen(company);
    if (menuLabel == QStringLiteral("Sync")) return new SyncScreen(company);
    if (menuLabel == QStringLiteral("Items")) return new ItemScreen(company);
    return new PlaceholderScreen(company, menuLabel);
}

}  // namespace qv
