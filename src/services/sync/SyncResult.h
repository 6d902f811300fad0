#pragma once

#include "base/AppError.h"

#include <string>
#include <utility>

namespace qv {

// How a push or sync run ended: completed, or failed with the reason to show ("Backup failed",
// "Sync failed"). A failed run has already been logged; what it did not send stays queued for
// the next run.
class SyncResult {
public:
    static SyncResult completed() { return SyncResult(true, {}); }
    static SyncResult failed(std::string reason) { return SyncResult(false, std::move(reason)); }

    bool isCompleted() const { return completed_; }
    // Empty for a completed run.
    const std::string& reason() const { return reason_; }
    // For callers whose failures travel as exceptions: AppError with the reason.
    void throwIfFailed() const {
        if (!completed_) throw AppError(reason_);
    }

private:
    SyncResult(bool completed, std::string reason) : completed_(completed), reason_(std::move(reason)) {}

    bool completed_;
    std::string reason_;
};

}  // namespace qv
