/*
 * Each piece of work gets a thread whose record stays in a list until it is joined. Every enqueue
 * first joins the threads that have flagged themselves done, so the list shrinks as new work comes
 * in, and shutdown joins whatever is left.
 */
#include "server/ConnectionThreads.h"

namespace qv {

void ConnectionThreads::enqueue(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    joinFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    running_.push_back({std::thread([work = std::move(work), done] {
                            work();
                            // Set last, so joinFinished waits only for the thread's own exit.
                            done->store(true);
                        }),
                        done});
}

// The caller must hold mutex_.
void ConnectionThreads::joinFinished() {
    for (auto it = running_.begin(); it != running_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = running_.erase(it);
        } else {
            ++it;
        }
    }
}

void ConnectionThreads::shutdown() {
    std::list<Running> all;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but joined outside it, so a long connection does not keep the
        // mutex held.
        all.splice(all.end(), running_);
    }
    for (Running& entry : all) entry.thread.join();
}

}  // namespace qv
