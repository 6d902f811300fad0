#pragma once

#include "db/returns/ReturnDocument.h"
#include "services/returns/HsnEntry.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

// Adds documents' lines up by HSN/SAC code, codes in order of first appearance. Lines without a
// code still count in their document's figures but not here.
class HsnSummary {
public:
    void add(const ReturnDocument& doc);
    void add(const HsnEntry& entry);
    const std::vector<HsnEntry>& entries() const { return entries_; }
    std::vector<HsnEntry> take() { return std::move(entries_); }

private:
    std::vector<HsnEntry> entries_;
    std::unordered_map<std::string, std::size_t> byCode_;

    HsnEntry& entryFor(const std::string& code, const std::string& unit);
};

}  // namespace qv
