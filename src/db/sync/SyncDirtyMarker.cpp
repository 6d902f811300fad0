/*
 * Keeps the process-wide marker in an atomic pointer and falls back to a do-nothing object while
 * none is installed, so callers need no null check.
 */
#include "db/sync/SyncDirtyMarker.h"

#include <atomic>

namespace qv {

namespace {

class IgnoringMarker : public SyncDirtyMarker {
public:
    void markDirty(const std::string&) override {}
};

IgnoringMarker ignoring;
std::atomic<SyncDirtyMarker*> installed{nullptr};

}  // namespace

SyncDirtyMarker& SyncDirtyMarker::instance() {
    SyncDirtyMarker* marker = installed.load();
    return marker != nullptr ? *marker : ignoring;
}

void SyncDirtyMarker::install(SyncDirtyMarker* marker) { installed.store(marker); }

}  // namespace qv
