#include "server/AllocationReserve.h"

#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace qv {

namespace {

// Unwinding the largest body the server takes frees a tree of at most 200,000 values, whose walk
// lists a few megabytes of them at once.
constexpr std::size_t kReserveBytes = std::size_t{32} << 20;

std::atomic<void*> reserve{nullptr};
std::atomic<bool> installed{false};

// A mapping of its own rather than a block of the heap: the heap may carve a block from the free
// room of one thread's arena, and freeing it would give room back to that arena alone, while the
// request short of memory allocates from another. Unmapped, it is address space any thread can map.
// Never written, so it takes address space but no memory until it is needed.
void* setAside() noexcept {
    void* block = ::mmap(nullptr, kReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void onShortage() {
    if (void* spare = reserve.exchange(nullptr)) ::munmap(spare, kReserveBytes);
    throw std::bad_alloc();
}

}  // namespace

void AllocationReserve::install() {
    reserve = setAside();
    installed = true;
    std::set_new_handler(onShortage);
}

void AllocationReserve::restore() noexcept {
    if (!installed || reserve.load() != nullptr) return;
    void* block = setAside();
    void* none = nullptr;
    if (block != nullptr && !reserve.compare_exchange_strong(none, block)) ::munmap(block, kReserveBytes);
}

}  // namespace qv
