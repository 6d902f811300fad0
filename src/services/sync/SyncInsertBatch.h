#pragma once

#include "base/Json.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace qv {

struct TableMetaEntry;

// New rows from the server, of one table and with the same columns in the same order, gathered to
// be inserted by one statement. Every statement that may fail part-way keeps a copy of each page
// it changes until it ends; for one row written into a table and all its indexes that copying
// costs more than the row itself, so rows are written by the batch.
class SyncInsertBatch {
public:
    static constexpr std::size_t kMostRows = 64;

    bool empty() const { return ids_.empty(); }
    bool full() const { return ids_.size() >= kMostRows; }
    // True when the batch has a row of that table with that key.
    bool holds(const TableMetaEntry& table, const std::string& rowId) const;
    // True when the row may join: the batch is empty, or of the same table and columns and not full.
    bool takes(const TableMetaEntry& table, const Json& row) const;
    // Adds a row that `takes` accepted; its values are copied.
    void add(const TableMetaEntry& table, const Json& row, std::string rowId);
    void clear();

    const TableMetaEntry& table() const { return *table_; }
    const std::vector<std::string>& columns() const { return columns_; }
    // Every row's values in column order, row after row.
    const Json& values() const { return values_; }
    const std::vector<std::string>& ids() const { return ids_; }
    // The row at `index` as it was added.
    Json row(std::size_t index) const;

private:
    const TableMetaEntry* table_ = nullptr;
    std::vector<std::string> columns_;
    Json values_ = Json::array();
    std::vector<std::string> ids_;
    std::set<std::string> idSet_;
};

}  // namespace qv
