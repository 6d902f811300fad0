/*
 * Counts the runs going for each company and keeps how the last one ended, both under one mutex.
 * Making a `Run` raises the count; destroying it lowers the count, stores the result and then
 * calls the listeners.
 */
#include "services/sync/SyncRunNotifier.h"

#include "base/AppLogger.h"

namespace qv {

SyncRunNotifier& SyncRunNotifier::instance() {
    static SyncRunNotifier notifier;
    return notifier;
}

SyncRunNotifier::Run::Run(std::string companyId) : companyId_(std::move(companyId)) {
    SyncRunNotifier::instance().started(companyId_);
}

SyncRunNotifier::Run::~Run() { SyncRunNotifier::instance().finished(companyId_, result_); }

bool SyncRunNotifier::isRunning(const std::string& companyId) const {
    std::lock_guard lock(mutex_);
    return going_.count(companyId) > 0;
}

std::optional<SyncResult> SyncRunNotifier::lastResult(const std::string& companyId) const {
    std::lock_guard lock(mutex_);
    const auto found = last_.find(companyId);
    if (found == last_.end()) return std::nullopt;
    return found->second;
}

void SyncRunNotifier::started(const std::string& companyId) {
    std::lock_guard lock(mutex_);
    // A new key starts at 0. Two overlapping runs make 2, so the company still counts as running
    // after the first ends.
    ++going_[companyId];
}

void SyncRunNotifier::finished(const std::string& companyId, const SyncResult& result) {
    {
        std::lock_guard lock(mutex_);
        if (--going_[companyId] <= 0) going_.erase(companyId);
        last_.insert_or_assign(companyId, result);
    }
    // Also after a failure: the pages applied before it changed rows all the same. A listener's
    // failure never reaches the run that ended.
    try {
        // Called with the mutex released, since a listener may ask `isRunning` or `lastResult`,
        // which lock it again.
        notifyListeners();
    } catch (const std::exception& error) {
        AppLogger::e("A listener of the sync failed", "SyncRunNotifier", error);
    }
}

}  // namespace qv
