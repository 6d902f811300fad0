#include "app/shell/ProgramRun.h"

#include "app/MainWindow.h"
#include "services/clients/HttpClient.h"
#include "services/sync/SyncService.h"
#include "services/update/AppUpdateService.h"
#include "services/workers/WorkerPool.h"

#include <QApplication>

#include <chrono>

namespace qv {

int ProgramRun::untilWindowCloses() {
    int code = 0;
    {
        // Gone before the workers are waited for: a sign-in it leaves stops waiting to try again.
        MainWindow window;
        window.show();
        window.start();
        code = QApplication::exec();
    }
    endWork();
    return code;
}

void ProgramRun::endWork() {
    // A call left waiting on a silent server must not keep the program alive for its time limit,
    // so calls end now; what the workers write locally is finished before the database and the
    // preferences go (a minute is far more than any local step takes).
    HttpClient::endCalls();
    AppUpdateService::endCalls();
    SyncService::stopBackgroundDownloads();
    WorkerPool::instance().waitForIdle(std::chrono::minutes(1));
}

}  // namespace qv
