#pragma once

#include "db/sync/SyncDirtyMarker.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class SyncTimer;

// Turns local writes into background syncs: a write marks its company dirty and one run, five
// seconds later, syncs every dirty company. A company whose run fails backs off (5, 5, 8, 16,
// 32, then 60 s) and is left alone after an hour of failures until it is written again.
class SyncScheduler : public SyncDirtyMarker {
public:
    // Syncs one company; raising counts as a failed run.
    using CompanyRun = std::function<void(const std::string& companyId)>;

    static constexpr std::chrono::milliseconds kDelay{5000};
    static constexpr std::int64_t kGiveUpAfterMs = 3'600'000;

    SyncScheduler(SyncTimer& timer, CompanyRun run);
    ~SyncScheduler() override;
    SyncScheduler(const SyncScheduler&) = delete;
    SyncScheduler& operator=(const SyncScheduler&) = delete;

    // The process's scheduler on a timer thread of its own, installed as the dirty marker of
    // every local write; created on first use.
    static SyncScheduler& instance();

    void markDirty(const std::string& companyId) override;

    // Companies waiting for a successful run, in the order first marked.
    std::vector<std::string> dirtyCompanies() const;
    int failureCount(const std::string& companyId) const;
    // The retry time of a company in back-off (ms since the epoch).
    std::optional<std::int64_t> nextRetryAt(const std::string& companyId) const;

    // The wait before retrying after the n-th failure in a row.
    static std::chrono::seconds backoffFor(int failures);

private:
    SyncTimer& timer_;
    CompanyRun run_;
    mutable std::mutex mutex_;
    std::vector<std::string> dirty_;
    std::map<std::string, int> failures_;
    std::map<std::string, std::int64_t> firstFailureAt_;
    std::map<std::string, std::int64_t> nextRetryAt_;
    bool running_ = false;
    bool scheduled_ = false;

    void scheduleLocked();
    void runDue();
    bool shouldRun(const std::string& companyId, std::int64_t now) const;
    void recordFailure(const std::string& companyId, std::int64_t now);
    void forget(const std::string& companyId);
    bool anyWorthRetrying() const;
};

}  // namespace qv
