#include "app/common/AppPaths.h"
#include "app/shell/GuardedApplication.h"
#include "app/shell/ProgramRun.h"
#include "base/AppLogger.h"
#include "base/AppVersion.h"
#include "base/HeapRetention.h"
#include "db/AppDatabase.h"
#include "services/clients/HttpMiscApi.h"
#include "services/settings/DeviceService.h"
#include "services/sync/SyncScheduler.h"

#include <QMessageBox>

int main(int argc, char** argv) {
    qv::HeapRetention::apply();
    qv::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationVersion(QString::fromStdString(qv::AppVersion::current()));
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));

    try {
        // Nothing may be logged before the log knows its folder.
        qv::AppLogger::init(qv::AppPaths::dataDir());
        qv::AppLogger::i("Quorvane application started", "main");
        // Opened now so that a file that cannot be opened stops the start with a message.
        qv::AppDatabase::instance().setPath(qv::AppDatabase::databasePath(qv::AppPaths::dataDir().string()));
        qv::AppDatabase::instance().database();
        // Every row this machine writes carries its device id.
        qv::DeviceService::init();
        // Document and voucher numbers come from the maker's server.
        qv::MiscApi::install(&qv::HttpMiscApi::instance());
        // Local writes mark their company; the scheduler pushes them a few seconds later.
        qv::SyncScheduler::instance();
    } catch (const std::exception& e) {
        qv::AppLogger::e("Uncaught Zoned Error", "main", e);
        QMessageBox::critical(nullptr, QStringLiteral("Quorvane"),
                              QStringLiteral("Quorvane could not start: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }

    return qv::ProgramRun::untilWindowCloses();
}
