#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef QV_ADDRESS_SANITIZER
// The sanitizer's own count (declared as its interface header does, which not every compiler ships).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace qv {

// The bytes the heap holds for live allocations, set aside or written: what a server keeps, and
// what an address-space cap counts. Blocks freed but not yet handed back (the address sanitizer
// keeps them a while) are left out, so a figure measured before and after a run of calls shows
// what the calls left held.
inline std::size_t heapInUse() {
#ifdef QV_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace qv
