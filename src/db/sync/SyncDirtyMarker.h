#pragma once

#include <string>

namespace qv {

// Where successful local writes report that a company has changes to push. The sync scheduler
// installs itself here at start-up; until then (and in tools) marks go nowhere.
class SyncDirtyMarker {
public:
    virtual ~SyncDirtyMarker() = default;
    // Returns at once and raises nothing.
    virtual void markDirty(const std::string& companyId) = 0;

    // The installed marker, or one that ignores every mark.
    static SyncDirtyMarker& instance();
    // Installs `marker` (not owned) for the whole process; nullptr restores the ignoring one.
    static void install(SyncDirtyMarker* marker);
};

}  // namespace qv
