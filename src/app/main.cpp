#include "app/MainWindow.h"
#include "app/common/AppPaths.h"
#include "app/shell/GuardedApplication.h"
#include "base/AppLogger.h"
#include "base/AppVersion.h"
#include "base/HeapRetention.h"
#include "db/AppDatabase.h"
#include "services/clients/HttpClient.h"
#include "services/clients/HttpMiscApi.h"
#include "services/settings/DeviceService.h"
#include "services/sync/SyncScheduler.h"
#include "services/sync/SyncService.h"
#include "services/update/AppUpdateService.h"
#include "services/workers/WorkerPool.h"

#include <QMessageBox>

#include <chrono>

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

    int code = 0;
    {
        // Gone before the workers are waited for: a sign-in it leaves stops waiting to try again.
        qv::MainWindow window;
        window.show();
        window.start();
        code = QApplication::exec();
    }
    // A call left waiting on a silent server must not keep the program alive for its time limit,
    // so calls end now; what the workers write locally is finished before the database and the
    // preferences go (a minute is far more than any local step takes).
    qv::HttpClient::endCalls();
    qv::AppUpdateService::endCalls();
    qv::SyncService::stopBackgroundDownloads();
    qv::WorkerPool::instance().waitForIdle(std::chrono::minutes(1));
    return code;
}
