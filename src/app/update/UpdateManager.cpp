/*
 * Runs an update from check to exit. checkAndHandleUpdate() fetches the result in an asynchronous
 * task and reports it; an available version goes to handleUpdate(), which asks the user, and a yes
 * goes to download(). After a successful download a timer calls the exit handler, which is shared
 * by the whole process and can be replaced.
 */
#include "app/update/UpdateManager.h"

#include "app/common/AppDialog.h"
#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/update/UpdateDialog.h"
#include "app/update/UpdateProgressDialog.h"
#include "app/update/UpdatePromptPolicy.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "services/settings/StorageService.h"
#include "services/update/AppUpdateService.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qv {

namespace {

constexpr const char* kUpdateManagerCaller = "UpdateManager";

std::function<void()>& exitHandler() {
    static std::function<void()> handler = [] { QCoreApplication::exit(0); };
    return handler;
}

}  // namespace

// An empty function restores the default, so the stored handler is always callable.
void UpdateManager::setExitHandler(std::function<void()> handler) {
    exitHandler() = handler ? std::move(handler) : [] { QCoreApplication::exit(0); };
}

void UpdateManager::checkAndHandleUpdate(QWidget* context, bool manual) {
    AsyncTask::run(
        context, [] { return AppUpdateService::checkForUpdate(); },
        [context, manual](UpdateCheckResult result) {
            switch (result.kind) {
            case UpdateCheckResult::Kind::UpToDate:
                if (manual) AppDialog::showSuccess(context);
                AppLogger::i("No update available", kUpdateManagerCaller);
                return;
            case UpdateCheckResult::Kind::Failed:
                // Not knowing is not "up to date": a person who asked is told the check failed.
                if (manual)
                    AppDialog::showError(context, QString::fromUtf8(UpdatePromptPolicy::kCheckFailed) + QStringLiteral(": ") +
                                                      QString::fromStdString(result.error));
                return;
            case UpdateCheckResult::Kind::Available:
                AppLogger::i("Update found: " + result.manifest->version +
                                 " mandatory=" + (result.manifest->mandatory ? "true" : "false"),
                             kUpdateManagerCaller);
                // The manifest is dereferenced without a test here: a result of kind Available has
                // to carry one.
                handleUpdate(context, *result.manifest, manual);
                return;
            }
        },
        [](const QString& error) { AppLogger::e("Update check failed", kUpdateManagerCaller, error.toStdString()); });
}

void UpdateManager::handleUpdate(QWidget* context, const UpdateManifest& manifest, bool manual) {
    try {
        const std::int64_t now = Clock::now();
        const std::optional<std::int64_t> last = StorageService::getInt(UpdatePromptPolicy::kLastPromptKey);
        if (!UpdatePromptPolicy::shouldPrompt(manual, manifest.mandatory, last, now)) {
            AppLogger::i("Skipping update prompt (cooldown active)", kUpdateManagerCaller);
            return;
        }
        // Returning here leaves the prompt time unstored, so a prompt that was not shown does not
        // start the cooldown.
        if (!context->isVisible()) return;
        // exec() runs its own event loop, in which the context can be hidden or destroyed; the
        // guard turns null in the second case and is tested before the download.
        QPointer<QWidget> guard(context);
        UpdateDialog dialog(manifest, context->window());
        dialog.exec();
        // The time is stored whatever the answer, Esc included. It was taken before the dialog
        // opened, so the cooldown counts from then and not from the answer.
        StorageService::setInt(UpdatePromptPolicy::kLastPromptKey, now);
        if (dialog.answer() == UpdateDialog::Answer::Update && guard && guard->isVisible()) download(context, manifest);
    } catch (const std::exception& error) {
        AppLogger::e("Optional update error", kUpdateManagerCaller, error);
    }
}

void UpdateManager::download(QWidget* context, const UpdateManifest& manifest) {
    // open() returns at once, unlike exec(), so the dialog lives on the heap and finish() deletes
    // it. The tasks below hold it through a QPointer, and the worker gets only the shared progress
    // value, which outlives the dialog if need be.
    auto* dialog = new UpdateProgressDialog(context->window());
    dialog->open();
    QPointer<UpdateProgressDialog> progressDialog(dialog);
    AsyncTask::run(
        context,
        [manifest, progress = dialog->progress()] {
            AppUpdateService::downloadAndInstall(manifest, [progress](double value) { progress->store(value); });
        },
        [progressDialog] {
            if (progressDialog) progressDialog->finish();
            // The timer has no context object, so it fires after 2000 ms even if the window has
            // closed meanwhile. The handler is looked up at that moment, not when the timer is
            // set.
            QTimer::singleShot(kExitDelayMs, [] { exitHandler()(); });
        },
        [context, progressDialog](const QString& error) {
            AppLogger::e("❌ Update failed", kUpdateManagerCaller, error.toStdString());
            if (progressDialog) progressDialog->finish();
            if (context->isVisible())
                SnackBar::show(context,
                               QString::fromUtf8(UpdatePromptPolicy::kDownloadFailed) + QStringLiteral(" (") + error +
                                   QStringLiteral(")"),
                               SnackBar::failure(), 4000);
        });
}

}  // namespace qv
