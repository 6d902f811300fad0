#pragma once

#include "base/AppError.h"

#include <string>
#include <utility>

namespace qv {

// How a push or sync run ended: completed, or failed with its reason (for the log) and what a
// person is shown after "Backup failed" or "Sync failed", which never holds the server's or the
// database's own text. A failed run has already been logged; what it did not send stays queued
// for the next run.
class SyncResult {
public:
    static SyncResult completed() { return SyncResult(true, {}, {}); }
    // A reason of this program's own words, shown as it stands.
    static SyncResult failed(std::string reason) {
        std::string shown = reason;
        return SyncResult(false, std::move(reason), std::move(shown));
    }
    static SyncResult failed(std::string reason, std::string shown) {
        return SyncResult(false, std::move(reason), std::move(shown));
    }

    bool isCompleted() const { return completed_; }
    // Empty for a completed run.
    const std::string& reason() const { return reason_; }
    // What a person reads; empty for a completed run.
    const std::string& shown() const { return shown_; }
    // For callers whose failures travel as exceptions (the screens): AppError with what is shown.
    void throwIfFailed() const {
        if (!completed_) throw AppError(shown_);
    }

private:
    SyncResult(bool completed, std::string reason, std::string shown)
        : completed_(completed), reason_(std::move(reason)), shown_(std::move(shown)) {}

    bool completed_;
    std::string reason_;
    std::string shown_;
};

}  // namespace qv
