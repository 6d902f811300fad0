#pragma once

#include <string>
#include <vector>

namespace qv {

struct TableMetaEntry {
    std::string name;
    std::string primaryKey;
    // Push and apply order: parents before children.
    int priority = 0;
};

// The synchronised tables, the only names the sync engine ever turns into SQL.
class TableMeta {
public:
    // All 20 tables in ascending priority.
    static const std::vector<TableMetaEntry>& all();
    // Nothing when the table is not synchronised.
    static const TableMetaEntry* find(const std::string& table);
    // The table's entry, or AppError "Missing TableMeta for <table>".
    static const TableMetaEntry& require(const std::string& table);
    static int priorityFor(const std::string& table);
    // The tables the full download fetches page by page after the snapshot, in fetch order.
    static const std::vector<std::string>& pagedTables();
};

}  // namespace qv
