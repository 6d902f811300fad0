/*
 * Turns a Resumed state into one run of the action through the launcher, guarded by an atomic flag
 * shared with the task.
 */
#include "services/sync/AppLifecycleObserver.h"

#include <utility>

namespace qv {

AppLifecycleObserver::AppLifecycleObserver(Action onResume, Launcher launcher)
    : onResume_(std::move(onResume)), launcher_(std::move(launcher)) {
    if (!launcher_) launcher_ = [](std::function<void()> task) { task(); };
}

void AppLifecycleObserver::didChangeAppLifecycleState(AppLifecycleState state) {
    if (state != AppLifecycleState::Resumed) return;
    bool expected = false;
    // Testing and setting are one step, so two resumes cannot both pass. The flag is set before
    // the launch, so a task still waiting to run blocks further resumes too.
    if (!running_->compare_exchange_strong(expected, true)) return;
    // The task holds what it uses, nothing of the observer's own.
    launcher_([running = running_, onResume = onResume_] {
        struct ClearRunning {
            std::atomic<bool>& flag;
            ~ClearRunning() { flag = false; }
        } clear{*running};
        onResume();
    });
}

}  // namespace qv
