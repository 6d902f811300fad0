#pragma once

#include <cstdint>
#include <optional>

namespace qv {

// The bookkeeping of one paged list, apart from its rows: which page to ask for next, whether more
// exist, whether a load runs, and which answers are stale. A reload asked for while a page loads
// waits for that page, which is then dropped, so a list never mixes pages of two queries.
class PagingState {
public:
    struct Request {
        std::uint64_t generation = 0;
        std::int64_t offset = 0;
    };

    // Rows scrolled within this many pixels of the end count as the end.
    static constexpr int kNearEndPx = 200;

    explicit PagingState(int pageSize) : pageSize_(pageSize) {}

    // Starts the first page of a fresh list. While a load runs nothing starts: the reload is kept
    // and `takePendingReload` hands it out once that load ends.
    std::optional<Request> reload();
    // The next page, when more rows exist and nothing is loading.
    std::optional<Request> loadMore();
    // A page came back. False when it belongs to an earlier list (drop it); otherwise the offset
    // moves past it and a short page ends the paging.
    bool accept(const Request& request, std::int64_t rowCount);
    // A page failed: the same page is asked for again next time.
    void fail(const Request& request);
    // Forgets the list: nothing loads, pages still on their way are stale.
    void reset();
    // True once, after a load ended, when a reload was asked for during it.
    bool takePendingReload();

    bool loading() const { return loading_; }
    // The load running is the first page of a list.
    bool loadingFirst() const { return loading_ && loadingOffset_ == 0; }
    bool hasMore() const { return hasMore_; }
    std::int64_t offset() const { return offset_; }
    int pageSize() const { return pageSize_; }

    // Whether a list scrolled to `value` of `maximum` (0 when it cannot scroll) needs its next page.
    static bool nearEnd(int value, int maximum) { return maximum - value <= kNearEndPx; }

private:
    int pageSize_;
    std::uint64_t generation_ = 0;
    std::int64_t offset_ = 0;
    std::int64_t loadingOffset_ = 0;
    std::uint64_t loadingGeneration_ = 0;
    bool hasMore_ = true;
    bool loading_ = false;
    bool pendingReload_ = false;
};

}  // namespace qv
