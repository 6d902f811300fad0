/*
 * Keeps the companies with unsynced writes and syncs them from a one-shot timer. markDirty arms
 * the timer, its callback calls runDue, and runDue forgets a company that succeeded or records its
 * failure, then arms the timer again while one is still worth retrying. mutex_ guards the list,
 * the failure maps and both flags, and is released around the sync itself. The private helpers
 * that touch this state without locking, all but runDue, expect the caller to hold it.
 */
#include "services/sync/SyncScheduler.h"

#include "base/AppLogger.h"
#include "base/Clock.h"
#include "services/sync/SyncService.h"
#include "services/sync/ThreadSyncTimer.h"

#include <algorithm>

namespace qv {

namespace {

constexpr const char* kSyncSchedulerCaller = "SyncScheduler";

// A run that did not complete counts as failed, so the company stays dirty and is retried with
// back-off instead of waiting for the next write.
void syncCompany(const std::string& companyId) {
    // Both results are collected before either is thrown, so a failed push does not keep the sync
    // from being tried.
    const SyncResult pushed = SyncService().pushChanges(companyId);
    const SyncResult synced = SyncService().sync(companyId);
    pushed.throwIfFailed();
    synced.throwIfFailed();
}

// The timer is stopped before the scheduler goes, so no run is left using a destroyed scheduler.
struct ProcessScheduler {
    ThreadSyncTimer timer;
    // Declared after the timer because it holds a reference to it.
    SyncScheduler scheduler{timer, syncCompany};
    ProcessScheduler() { SyncDirtyMarker::install(&scheduler); }
    ~ProcessScheduler() { timer.stop(); }
};

}  // namespace

SyncScheduler::SyncScheduler(SyncTimer& timer, CompanyRun run) : timer_(timer), run_(std::move(run)) {}

SyncScheduler::~SyncScheduler() {
    // Another marker may have been installed since, so only this scheduler's own registration is
    // removed.
    if (&SyncDirtyMarker::instance() == this) SyncDirtyMarker::install(nullptr);
}

SyncScheduler& SyncScheduler::instance() {
    static ProcessScheduler process;
    return process.scheduler;
}

std::chrono::seconds SyncScheduler::backoffFor(int failures) {
    if (failures >= 6) return std::chrono::seconds(60);
    // The wait doubles per failure: 3 gives 1 << 3 = 8 s, while 1 and 2 give 2 and 4, both raised
    // to 5. The check above also keeps the shift small.
    return std::chrono::seconds(std::clamp(1 << std::max(failures, 0), 5, 60));
}

void SyncScheduler::markDirty(const std::string& companyId) {
    std::lock_guard lock(mutex_);
    if (std::find(dirty_.begin(), dirty_.end(), companyId) == dirty_.end()) dirty_.push_back(companyId);
    // A new write ends any back-off or give-up of its company.
    failures_.erase(companyId);
    firstFailureAt_.erase(companyId);
    nextRetryAt_.erase(companyId);
    scheduleLocked();
}

void SyncScheduler::scheduleLocked() {
    if (scheduled_) return;
    scheduled_ = true;
    timer_.startOnce(kDelay, [this] {
        {
            std::lock_guard lock(mutex_);
            // Cleared before runDue, so a write arriving during the run can arm a new timer.
            scheduled_ = false;
        }
        runDue();
    });
}

bool SyncScheduler::shouldRun(const std::string& companyId, std::int64_t now) const {
    const auto retry = nextRetryAt_.find(companyId);
    if (retry != nextRetryAt_.end() && now < retry->second) return false;
    const auto first = firstFailureAt_.find(companyId);
    return first == firstFailureAt_.end() || now - first->second <= kGiveUpAfterMs;
}

void SyncScheduler::runDue() {
    std::vector<std::string> companies;
    {
        std::lock_guard lock(mutex_);
        // A timer firing during a run leaves its companies to that run's closing check.
        if (running_) return;
        running_ = true;
        companies = dirty_;
    }
    for (const std::string& companyId : companies) {
        const std::int64_t now = Clock::now();
        {
            std::lock_guard lock(mutex_);
            if (!shouldRun(companyId, now)) continue;
        }
        try {
            // Called without mutex_: the sync may mark the company dirty on this same thread, and
            // std::mutex cannot be locked twice.
            run_(companyId);
            std::lock_guard lock(mutex_);
            forget(companyId);
        } catch (const std::exception& error) {
            AppLogger::e("Scheduled sync failed for company " + companyId, kSyncSchedulerCaller, error);
            std::lock_guard lock(mutex_);
            recordFailure(companyId, now);
        }
    }
    std::lock_guard lock(mutex_);
    running_ = false;
    // Back-off is not checked here, so the timer keeps firing and shouldRun skips a company until
    // it is due. One past the give-up time stays in dirty_ but no longer arms the timer.
    if (anyWorthRetrying()) scheduleLocked();
}

void SyncScheduler::recordFailure(const std::string& companyId, std::int64_t now) {
    // emplace keeps an existing time, so giving up counts from the first failure. Back-off counts
    // from the run's start: a fourth failure begun at 100000 ms retries from 116000.
    firstFailureAt_.emplace(companyId, now);
    const int failures = ++failures_[companyId];
    nextRetryAt_[companyId] = now + std::chrono::duration_cast<std::chrono::milliseconds>(backoffFor(failures)).count();
}

void SyncScheduler::forget(const std::string& companyId) {
    dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), companyId), dirty_.end());
    failures_.erase(companyId);
    firstFailureAt_.erase(companyId);
    nextRetryAt_.erase(companyId);
}

bool SyncScheduler::anyWorthRetrying() const {
    const std::int64_t now = Clock::now();
    return std::any_of(dirty_.begin(), dirty_.end(), [&](const std::string& companyId) {
        const auto first = firstFailureAt_.find(companyId);
        return first == firstFailureAt_.end() || now - first->second <= kGiveUpAfterMs;
    });
}

std::vector<std::string> SyncScheduler::dirtyCompanies() const {
    std::lock_guard lock(mutex_);
    return dirty_;
}

int SyncScheduler::failureCount(const std::string& companyId) const {
    std::lock_guard lock(mutex_);
    const auto it = failures_.find(companyId);
    return it == failures_.end() ? 0 : it->second;
}

std::optional<std::int64_t> SyncScheduler::nextRetryAt(const std::string& companyId) const {
    std::lock_guard lock(mutex_);
    const auto it = nextRetryAt_.find(companyId);
    if (it == nextRetryAt_.end()) return std::nullopt;
    return it->second;
}

}  // namespace qv
