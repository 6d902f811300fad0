#pragma once

#include <cstdint>
#include <string>

namespace qv {

// The selected financial year as a report reads it, anew at every load: its id and its bounds.
struct ReportYear {
    std::string fyId;
    std::int64_t start = 0;
    std::int64_t end = 0;

    // Fails with an AppError when no year is selected, or when the stored year cannot be read.
    static ReportYear selected(std::int64_t nowMs);
};

}  // namespace qv
