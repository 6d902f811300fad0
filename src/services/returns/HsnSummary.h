#pragma once

#include "base/ShortTextHash.h"
#include "db/returns/ReturnDocument.h"
#include "services/returns/HsnEntry.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

// Adds documents' lines up by HSN/SAC code, codes in order of first appearance. Lines without a
// code are added up apart: the portal's summary takes only coded lines, the annual return all.
class HsnSummary {
public:
    void add(const ReturnDocument& doc);
    void add(const HsnEntry& entry);
    const std::vector<HsnEntry>& entries() const { return entries_; }
    std::vector<HsnEntry> take() { return std::move(entries_); }
    // The lines without a code (an entry with an empty code), when there were any.
    const std::optional<HsnEntry>& uncoded() const { return uncoded_; }
    std::int64_t uncodedLineCount() const { return uncodedLines_; }

private:
    std::vector<HsnEntry> entries_;
    std::unordered_map<std::string, std::size_t, ShortTextHash> byCode_;
    std::optional<HsnEntry> uncoded_;
    std::int64_t uncodedLines_ = 0;

    HsnEntry& entryFor(const std::string& code, const std::string& unit);
};

}  // namespace qv
