#include "base/HeapRetention.h"

// Names the C library (__GLIBC__) before it is asked which one this is, whatever a unity batch
// happens to include before this file.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv {

namespace {

// Freed memory kept for reuse before any is returned, and the size from which a single block is
// mapped apart from the heap: a year's return file or document table is below it.
constexpr int kKeptBytes = 512 * 1024 * 1024;
constexpr int kMappedFromBytes = 256 * 1024 * 1024;

}  // namespace

void HeapRetention::apply() {
#if defined(__GLIBC__)
    // The arenas stay the library's own, one per busy thread: sync's reader, writer and server
    // threads allocate at once, and a single arena shared by all makes them wait on its lock.
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
#endif
}

}  // namespace qv
