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
    if (!running_.compare_exchange_strong(expected, true)) return;
    launcher_([this] {
        struct ClearRunning {
            std::atomic<bool>& flag;
            ~ClearRunning() { flag = false; }
        } clear{running_};
        onResume_();
    });
}

}  // namespace qv
