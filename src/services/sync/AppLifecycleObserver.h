#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace qv {

enum class AppLifecycleState { Resumed, Inactive, Hidden, Paused, Detached };

// Starts a sync each time the application window comes back to the front; a resume while the
// previous one's action still runs is ignored.
class AppLifecycleObserver {
public:
    using Action = std::function<void()>;
    // Runs a task later (e.g. on a worker); by default the task runs at once on the caller's thread.
    using Launcher = std::function<void(std::function<void()> task)>;

    explicit AppLifecycleObserver(Action onResume, Launcher launcher = {});

    // Called by the window on every lifecycle change; only Resumed counts. A failure of the action
    // clears the running flag and passes on to whoever runs the task.
    void didChangeAppLifecycleState(AppLifecycleState state);
    bool isRunning() const { return *running_; }

private:
    Action onResume_;
    Launcher launcher_;
    // Shared with the task: the window that owns the observer may close while the task still
    // waits for a worker or runs.
    std::shared_ptr<std::atomic<bool>> running_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace qv
