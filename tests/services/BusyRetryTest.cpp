#include "services/clients/BusyRetry.h"
#include "services/clients/CallStopped.h"

#include "base/Clock.h"
#include "support/SetTimeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

using namespace std::chrono_literals;

// The retry's time is the process clock's: here every wait is simulated, the server holding each
// refused call a second, as it holds a caller back as told while it looks for room. The person may
// set the machine's clock while the first call is on its way; the waits and the bound stay as they
// were.
TEST(BusyRetryTest, ABusyServerIsWaitedOutWithinTheBoundAndUntilStopped) {
    constexpr std::chrono::seconds kForever{24 * 60 * 60};
    constexpr int kBeforeCalling = -1;
    struct Case {
        const char* name;
        int status;
        std::optional<std::chrono::seconds> retryAfter;
        // How long the server goes on refusing.
        std::chrono::seconds busyFor;
        // The note at which the person presses stop; 0 for never, kBeforeCalling before the first
        // call is made (the person left at once).
        int stopAtNote;
        // How far the person sets the machine's clock during the first call.
        std::chrono::seconds setTimeBy;
        bool getsIn;
        int calls;
        // The last words shown; empty when none.
        std::string lastNote;
    };
    const Case cases[] = {
        {"busy for 25 s", 503, 1s, 25s, 0, 0s, true, 14, "The server is busy; trying again in 1 s (waiting 0:25)"},
        {"busy for 25 s, the clock set forward an hour", 503, 1s, 25s, 0, 1h, true, 14,
         "The server is busy; trying again in 1 s (waiting 0:25)"},
        {"told to come back at once", 503, 0s, 5s, 0, 0s, true, 4, "The server is busy; trying again in 1 s (waiting 0:05)"},
        {"busy past the bound", 503, 1s, kForever, 0, 0s, false, 151, "The server is busy; trying again in 1 s (waiting 4:59)"},
        {"busy past the bound, the clock set back an hour", 503, 1s, kForever, 0, -1h, false, 151,
         "The server is busy; trying again in 1 s (waiting 4:59)"},
        {"busy past the bound, the clock set forward an hour", 503, 1s, kForever, 0, 1h, false, 151,
         "The server is busy; trying again in 1 s (waiting 4:59)"},
        {"stopped", 503, 1s, kForever, 3, 0s, false, 3, "The server is busy; trying again in 1 s (waiting 0:05)"},
        {"stopped before the first call", 503, 1s, 0s, kBeforeCalling, 0s, false, 0, ""},
        {"no time to come back given", 503, std::nullopt, kForever, 0, 0s, false, 1, ""},
        {"told to come back past the longest wait", 503, 31s, kForever, 0, 0s, false, 1, ""},
        {"not busy", 500, 1s, kForever, 0, 0s, false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTimeClock clock(1'000'000'000);
        Clock::install(&clock);
        const std::int64_t busyUntil = clock.steadyMs() + std::chrono::milliseconds(c.busyFor).count();
        BusyRetry retry;
        if (c.stopAtNote == kBeforeCalling) retry.stop();
        int calls = 0;
        std::vector<std::string> notes;
        const auto call = [&] {
            if (++calls > 1000) throw std::runtime_error("never gave up");
            const bool busy = clock.steadyMs() < busyUntil;
            clock.advance(1000);
            if (calls == 1) clock.setTimeBy(c.setTimeBy);
            if (busy) throw ServerStatusError(c.status, "Login failed", c.retryAfter);
            return 42;
        };
        const BusyRetry::Waiting waiting = [&](const std::string& words) {
            notes.push_back(words);
            // From another thread, as the page's button would.
            if (static_cast<int>(notes.size()) == c.stopAtNote) std::thread([&retry] { retry.stop(); }).join();
            clock.advance(1000);  // what the wait takes
        };
        std::optional<int> reply;
        bool stoppedUnsent = false;
        try {
            reply = retry.run(call, waiting);
        } catch (const ServerStatusError& refusal) {
            EXPECT_EQ(refusal.status(), c.status);
        } catch (const CallStopped&) {
            stoppedUnsent = true;
        } catch (const std::runtime_error& error) {
            ADD_FAILURE() << error.what();
        }
        Clock::install(nullptr);
        EXPECT_EQ(reply.has_value(), c.getsIn);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(stoppedUnsent, c.calls == 0);
        EXPECT_EQ(notes.empty() ? std::string() : notes.back(), c.lastNote);
        EXPECT_LE(clock.steadyMs() - 1'000'000'000, 1000 * (std::chrono::seconds(BusyRetry::kMaxWaiting).count() + 1));
    }
}

}  // namespace
}  // namespace qv::test
