#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace qv {

// A hand on the server's password hashes: set `hook()` as the store's `whileHashing`, and while
// held every hash that starts waits inside it, so a test fills the server's hashing slots at will
// and frees them when it chooses. It must outlive the server it is given to.
class HeldHashes {
public:
    std::function<void()> hook() {
        return [this] {
            std::unique_lock lock(mutex_);
            ++hashing_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !holding_; });
            --hashing_;
        };
    }
    void hold(bool holding) {
        std::lock_guard lock(mutex_);
        holding_ = holding;
        changed_.notify_all();
    }
    // Whether `count` hashes are held within ten seconds.
    bool reach(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return hashing_ == count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int hashing_ = 0;
    bool holding_ = false;
};

}  // namespace qv
