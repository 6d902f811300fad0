#include "server/AllocationReserve.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace qv {

namespace {

// Unwinding the largest body the server takes frees a tree of at most 200,000 values, whose walk
// lists a few megabytes of them at once.
constexpr std::size_t kReserveBytes = std::size_t{32} << 20;

std::atomic<void*> reserve{nullptr};
std::atomic<bool> installed{false};

void onShortage() {
    if (void* spare = reserve.exchange(nullptr)) std::free(spare);
    throw std::bad_alloc();
}

}  // namespace

void AllocationReserve::install() {
    // Never written, so it takes address space but no memory until it is needed.
    reserve = std::malloc(kReserveBytes);
    installed = true;
    std::set_new_handler(onShortage);
}

void AllocationReserve::restore() noexcept {
    if (!installed || reserve.load() != nullptr) return;
    void* block = std::malloc(kReserveBytes);
    void* none = nullptr;
    if (block != nullptr && !reserve.compare_exchange_strong(none, block)) std::free(block);
}

}  // namespace qv
