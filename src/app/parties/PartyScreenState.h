#pragma once

#include "db/NamePageKey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The party master list's paging apart from its widgets: eight parties a page by name, each page
// found by the key (name, id) of the page before it, "Prev"/"Next" within the page count, and the
// search in force. One load runs at a time; a reload replaces a load still running and its late
// answer is dropped.
class PartyScreenState {
public:
    static constexpr int kPageSize = 8;
    static constexpr int kSearchDebounceMs = 200;
    static constexpr std::int64_t kMaxPages = 9999;

    struct Request {
        std::uint64_t generation = 0;
        int page = 0;
        std::optional<NamePageKey> after;  // none for the first page
        std::string search;
        bool count = false;  // the total is counted again (reloads; Prev/Next keep it)
    };

    // The first page for `search`, counting the matches again.
    Request reload(const std::string& search);
    // The page shown now again (after an edit), with a fresh count.
    Request refresh();
    // The next or previous page; nothing at either end or while a load runs.
    std::optional<Request> next();
    std::optional<Request> prev();

    // A page came back with the key of its last row (none when empty). False for a stale answer.
    bool accept(const Request& request, const std::optional<NamePageKey>& lastRow,
                std::optional<std::int64_t> total);
    // A load failed; the shown page stays. False for a stale answer.
    bool fail(const Request& request);

    int page() const { return page_; }
    std::int64_t total() const { return total_; }
    std::int64_t pages() const;
    bool loading() const { return loading_; }
    const std::string& search() const { return search_; }
    // "Showing page  N of M".
    std::string footer() const;

private:
    Request start(int page, bool count);

    std::uint64_t generation_ = 0;
    int page_ = 0;
    std::int64_t total_ = 0;
    bool loading_ = false;
    std::string search_;
    // starts_[p]: the key after which page p begins; starts_[0] is none.
    std::vector<std::optional<NamePageKey>> starts_{std::nullopt};
};

}  // namespace qv
