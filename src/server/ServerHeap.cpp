#include "server/ServerHeap.h"

#include <atomic>
// Names the C library (__GLIBC__) before it is asked which one this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv {

namespace {

// A block this large or larger is mapped apart and unmapped when freed. Above the bodies the
// gate holds unasked (64 KB), below every body that grows past them; the threshold stays where it
// is set, where by default it rises up to 32 MB after the first such block is freed.
constexpr int kMappedFromBytes = 256 * 1024;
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
