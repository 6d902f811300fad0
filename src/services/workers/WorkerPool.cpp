#include "services/workers/WorkerPool.h"

namespace qv {

namespace {
// Each held call keeps one thread until it is answered or gives up; a person pressing LOGIN and
// Stop in turn leaves one such call each time. Past this many at once, new work waits its turn
// (the window still paints, as painting never uses these threads).
constexpr int kMaxThreads = 128;
}  // namespace

WorkerPool& WorkerPool::instance() {
    static WorkerPool pool;
    return pool;
}

WorkerPool::WorkerPool() { threads_.setMaxThreadCount(kMaxThreads); }

void WorkerPool::start(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    threads_.start([this, work = std::move(work)] {
        work();
        ended();
    });
}

void WorkerPool::ended() {
    std::lock_guard lock(mutex_);
    if (--running_ == 0) idle_.notify_all();
}

bool WorkerPool::idle() {
    std::lock_guard lock(mutex_);
    return running_ == 0;
}

bool WorkerPool::waitForIdle(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, within, [this] { return running_ == 0; });
}

}  // namespace qv
