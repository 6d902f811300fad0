#pragma once

#include "base/ShortTextHash.h"
#include "db/returns/ReturnDocument.h"
#include "services/returns/HsnEntry.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

// Adds documents' lines up by HSN/SAC code and unit: quantities in different units never add,
// so a code sold by the box and by the piece has a row for each, each with its own lines'
// amounts. Lines without a code are added up apart: the portal's summary takes only coded
// lines, the annual return all.
class HsnSummary {
public:
    void add(const ReturnDocument& doc);
    void add(const HsnEntry& entry);
    // Hands the rows over in order of code, then unit, whatever order the documents came in.
    std::vector<HsnEntry> take();
    // The lines without a code (an entry with an empty code and unit), when there were any.
    const std::optional<HsnEntry>& uncoded() const { return uncoded_; }
    std::int64_t uncodedLineCount() const { return uncodedLines_; }

private:
    std::vector<HsnEntry> entries_;
    std::unordered_map<std::string, std::size_t, ShortTextHash> byCodeAndUnit_;
    std::string key_;  // kept so that a line's look-up allocates nothing
    std::optional<HsnEntry> uncoded_;
    std::int64_t uncodedLines_ = 0;

    HsnEntry& entryFor(const std::string& code, const std::string& unit);
};

}  // namespace qv
