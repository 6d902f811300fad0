#pragma once

#include <cstdint>

namespace qv {

// How much of a workbook the reader accepts before it refuses it. A workbook is outside input:
// its compressed parts may expand without bound and its row numbers may claim any size, so every
// amount is capped and checked as the bytes arrive, not taken from what the file declares.
struct XlsxReadLimits {
    std::uint64_t maxFileBytes = 64ull << 20;    // the workbook file itself
    std::uint64_t maxPartBytes = 256ull << 20;   // one part (sheet, shared strings) once unpacked
    std::int64_t maxRows = 200001;               // a heading and 200,000 records
    int maxColumns = 256;
    std::int64_t maxCells = 8000000;             // rows x columns of the returned grid
    std::int64_t maxSharedStrings = 2000000;
};

}  // namespace qv
