/*
 * Decides which page of a list may load next and whether an answer still counts, by comparing
 * generation numbers.
 */
#include "services/lists/PagingState.h"

namespace qv {

std::optional<PagingState::Request> PagingState::reload() {
    // Raised even while a load runs, so that accept turns that load's page away.
    ++generation_;
    if (loading_) {
        pendingReload_ = true;
        return std::nullopt;
    }
    offset_ = 0;
    hasMore_ = true;
    loading_ = true;
    loadingOffset_ = 0;
    loadingGeneration_ = generation_;
    return Request{generation_, 0};
}

std::optional<PagingState::Request> PagingState::loadMore() {
    if (loading_ || !hasMore_ || pendingReload_) return std::nullopt;
    loading_ = true;
    loadingOffset_ = offset_;
    loadingGeneration_ = generation_;
    return Request{generation_, offset_};
}

bool PagingState::accept(const Request& request, std::int64_t rowCount) {
    // Comes before the stale check, as a stale page still ends its own load.
    if (request.generation == loadingGeneration_) loading_ = false;
    if (request.generation != generation_) return false;
    offset_ += rowCount;
    // A full last page needs one more load: 40 rows at 20 a page end on an empty third.
    if (rowCount < pageSize_) hasMore_ = false;
    return true;
}

void PagingState::fail(const Request& request) {
    if (request.generation == loadingGeneration_) loading_ = false;
}

void PagingState::reset() {
    ++generation_;
    offset_ = 0;
    hasMore_ = true;
    loading_ = false;
    pendingReload_ = false;
}

bool PagingState::takePendingReload() {
    if (!pendingReload_ || loading_) return false;
    pendingReload_ = false;
    return true;
}

}  // namespace qv
