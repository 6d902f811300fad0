#pragma once

#include "services/clients/ServerStatusError.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace qv {

// Calls the server again by itself when it answers 503 with a Retry-After, after waiting as told:
// a busy server keeps a caller's place in line for it, and a person should not have to click again
// to keep it. Up to `maxAttempts` calls, and only for waits up to `maxWait`; past either, or once
// stopped, the last refusal is what the call throws. `stop` may come from any thread (the window
// closing) and ends a wait at once.
class BusyRetry {
public:
    // Told before each wait, with the words a person reads meanwhile.
    using Waiting = std::function<void(const std::string& words)>;

    static constexpr int kMaxAttempts = 10;
    static constexpr std::chrono::seconds kMaxWait{30};

    explicit BusyRetry(int maxAttempts = kMaxAttempts, std::chrono::seconds maxWait = kMaxWait)
        : maxAttempts_(maxAttempts), maxWait_(maxWait) {}

    template <typename Call>
    auto run(Call call, const Waiting& waiting) -> decltype(call()) {
        for (int attempt = 1;; ++attempt) {
            try {
                return call();
            } catch (const ServerStatusError& refusal) {
                const std::optional<std::chrono::seconds> wait = waitBefore(refusal, attempt);
                if (!wait) throw;
                if (waiting) waiting(busyWords(*wait));
                if (!pause(*wait)) throw;
            }
        }
    }

    void stop();

    // What a person reads while the call waits `wait` to be made again.
    static std::string busyWords(std::chrono::seconds wait);

private:
    // How long to wait before calling again after `refusal` ended call `attempt`; none to give up.
    std::optional<std::chrono::seconds> waitBefore(const ServerStatusError& refusal, int attempt) const;
    // Waits `wait`; false when stopped.
    bool pause(std::chrono::seconds wait);

    const int maxAttempts_;
    const std::chrono::seconds maxWait_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

}  // namespace qv
