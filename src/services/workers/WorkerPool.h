#pragma once

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace qv {

// The program's own threads for work that may wait: network calls, downloads, the database.
// Qt's global pool is not for such work: its raster painting hands large fills to that pool and
// waits for them, and the pool has as many threads as the machine has CPUs, so on one or two
// CPUs a sign-in held by a silent server took every thread and the window stopped painting.
// Here a wait holds a thread of its own: there are far more threads than CPUs, made as needed and
// ended once idle.
class WorkerPool {
public:
    static WorkerPool& instance();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `work` on a thread of the pool; it must not throw.
    void start(std::function<void()> work);
    // No work waiting or running.
    bool idle();
    // Waits until idle; false when `within` passed first.
    bool waitForIdle(std::chrono::milliseconds within);

private:
    WorkerPool();

    void ended();

    QThreadPool threads_;
    std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
};

}  // namespace qv
