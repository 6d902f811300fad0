#pragma once

#include <string>
#include <vector>

namespace qv {

struct SyncTableInfo {
    std::string name;
    std::string primaryKey;
    int priority = 0;
    // Tables the clients download page by page; the others travel in the bootstrap snapshot.
    bool paged = false;
};

// The synchronised tables in push/apply order (parents before children).
class SyncTableList {
public:
    static const std::vector<SyncTableInfo>& all();
    // Nothing when the name is not one of the synchronised tables.
    static const SyncTableInfo* find(const std::string& name);
};

}  // namespace qv
