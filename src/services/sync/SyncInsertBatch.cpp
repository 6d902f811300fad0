/*
 * Keeps the gathered rows as one flat array of values beside a single list of column names. The
 * first row added to an empty batch fixes the table and columns for those that follow.
 */
#include "services/sync/SyncInsertBatch.h"

#include "services/sync/TableMeta.h"

namespace qv {

bool SyncInsertBatch::holds(const TableMetaEntry& table, const std::string& rowId) const {
    return table_ == &table && idSet_.count(rowId) != 0;
}

bool SyncInsertBatch::takes(const TableMetaEntry& table, const Json& row) const {
    if (empty()) return true;
    if (table_ != &table || full() || row.size() != columns_.size()) return false;
    auto column = columns_.begin();
    // Order counts as well as names, because values are stored without their keys. The size check
    // above keeps the iterator inside columns_.
    for (const auto& [key, value] : row.items()) {
        if (key != *column++) return false;
    }
    return true;
}

void SyncInsertBatch::add(const TableMetaEntry& table, const Json& row, std::string rowId) {
    if (empty()) {
        table_ = &table;
        columns_.clear();
        for (const auto& [key, value] : row.items()) columns_.push_back(key);
    }
    for (const auto& [key, value] : row.items()) values_.push_back(value);
    idSet_.insert(rowId);
    ids_.push_back(std::move(rowId));
}

void SyncInsertBatch::clear() {
    // table_ and columns_ stay as they were; the next add() replaces them.
    values_ = Json::array();
    ids_.clear();
    idSet_.clear();
}

Json SyncInsertBatch::row(std::size_t index) const {
    Json out = Json::object();
    // With 3 columns, row 2 starts at value 6.
    const std::size_t first = index * columns_.size();
    for (std::size_t i = 0; i < columns_.size(); ++i) out[columns_[i]] = values_[first + i];
    return out;
}

}  // namespace qv
