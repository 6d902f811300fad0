#pragma once

#include "db/sync/SyncDirtyMarker.h"

#include <string>
#include <vector>

namespace qv::test {

// Records every company marked for sync while installed (`SyncDirtyMarker::install`).
class RecordingMarker : public SyncDirtyMarker {
public:
    void markDirty(const std::string& companyId) override { marked.push_back(companyId); }

    std::vector<std::string> marked;
};

}  // namespace qv::test
