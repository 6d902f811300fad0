#pragma once

#include "base/Clock.h"
#include "services/clients/CallStopped.h"
#include "services/clients/ServerStatusError.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace qv {

// Calls the server again by itself when it answers 503 with a Retry-After, after waiting as told:
// a busy server keeps a caller's place in line for as long as it comes back when told, and a
// person should not have to click again to keep it. It goes on while the server keeps telling it
// to, for waits up to `kMaxWait` each and `maxWaiting` in all; past either, or once stopped during
// a wait, the last refusal is what the call throws. Once stopped, no call is made any more, the
// first included (`CallStopped`). `stop` may come from any thread (the person pressing stop, or
// leaving the page) and ends a wait at once. Waits and the bound are timed on the process
// clock's steady time: a person setting the machine's clock moves neither, and a test that
// installs its own clock makes minutes of waiting pass at once.
class BusyRetry {
public:
    // Told before each wait, with the words a person reads meanwhile.
    using Waiting = std::function<void(const std::string& words)>;

    // A line hundreds of callers long takes about half a minute to come round; a person is told,
    // rather than kept waiting, once it has taken far longer than that.
    static constexpr std::chrono::seconds kMaxWaiting{300};
    static constexpr std::chrono::seconds kMaxWait{30};

    explicit BusyRetry(std::chrono::seconds maxWaiting = kMaxWaiting) : maxWaiting_(maxWaiting) {}

    template <typename Call>
    auto run(Call call, const Waiting& waiting) -> decltype(call()) {
        const std::int64_t startedMs = Clock::steady();
        for (;;) {
            // The person may have left before the worker got here: nothing is sent for nobody.
            if (stopped()) throw CallStopped();
            try {
                return call();
            } catch (const ServerStatusError& refusal) {
                const std::int64_t refusedMs = Clock::steady();
                const std::chrono::milliseconds waited{refusedMs - startedMs};
                const std::optional<std::chrono::seconds> wait = waitBefore(refusal, waited);
                if (!wait) throw;
                if (waiting) waiting(busyWords(*wait, waited));
                if (!pauseUntil(refusedMs + std::chrono::milliseconds(*wait).count())) throw;
            }
        }
    }

    void stop();
    bool stopped();

    // What a person reads while the call waits `wait` to be made again, `waited` after it began.
    static std::string busyWords(std::chrono::seconds wait, std::chrono::milliseconds waited);

private:
    // How long to wait before calling again after `refusal`, `waited` after the first call began;
    // none to give up.
    std::optional<std::chrono::seconds> waitBefore(const ServerStatusError& refusal, std::chrono::milliseconds waited) const;
    // Waits until `untilMs` by the process clock's steady time; false when stopped.
    bool pauseUntil(std::int64_t untilMs);

    const std::chrono::seconds maxWaiting_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

}  // namespace qv
