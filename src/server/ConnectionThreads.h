#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace qv {

// Runs each accepted connection on a thread of its own. A fixed pool let a handful of slow
// callers hold every worker while the others' connections waited in its queue; here a connection
// never waits for another, and GuardedHttpServer bounds how many are served at once.
class ConnectionThreads : public httplib::TaskQueue {
public:
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> work) override;
    // Waits for every connection to end.
    void shutdown() override;

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void joinFinished();

    std::mutex mutex_;
    std::list<Running> running_;
};

}  // namespace qv
