#pragma once

namespace qv {

// How the desktop program's heap treats memory it frees. A return, a report or an export builds
// tens of megabytes of rows and text and frees them when it is done. Left to itself the C library
// hands those pages back to the system at once, and the next report takes them again, zero-filled,
// one page fault per page: on a year's return that costs more than the return's own work. The
// program keeps freed memory for its next use instead, so that the next report reuses what the
// last one freed.
class HeapRetention {
public:
    // Call once at start, before any thread is made. Does nothing where the C library offers no
    // such settings.
    static void apply();
};

}  // namespace qv
