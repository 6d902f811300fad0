#include "server/ServerHeap.h"

#include <atomic>
// Names the C library (__GLIBC__) before it is asked which one this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv {

namespace {

// A block this large or larger is mapped apart and unmapped when freed: a large body, or what a
// gzip body inflates to, on its way to tens of megabytes. Smaller blocks, a pull's reply of a
// full page of ordinary rows among them, come from the arenas and are reused there from one
// request to the next: mapped apart each time (from 256 KB), they were faulted in afresh by every
// call and a pull of 2,000 rows took a fifth longer. The threshold stays where it is set, where
// by default it moves with what was freed last.
constexpr int kMappedFromBytes = 4 * 1024 * 1024;
// Freed memory at the top of an arena is kept up to this much for the next requests; beyond it
// the top goes back as it is freed. The give-back (malloc_trim) hands back what is free inside
// every arena, but of their tops only the main arena's: a larger top of another stays resident.
constexpr int kKeptAtTopBytes = 4 * 1024 * 1024;
// The workers mostly wait on the database and the network; a few arenas serve them without
// each holding freed memory of its own.
constexpr int kArenas = 4;
// A server run inside another program (a test, a benchmark beside the desktop's code) leaves that
// program's heap as the program keeps it: only the server's own program gives memory back.
std::atomic<bool> applied{false};

}  // namespace

void ServerHeap::apply() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptAtTopBytes);
    mallopt(M_ARENA_MAX, kArenas);
#endif
    applied = true;
}

void ServerHeap::giveBack() {
#if defined(__GLIBC__)
    if (applied) malloc_trim(0);
#endif
}

}  // namespace qv
