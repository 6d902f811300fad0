/*
 * Hands out numbered page requests and takes in their answers. The calls that ask for a page go
 * through start(), which raises generation_; accept() and fail() drop an answer whose number is no
 * longer the latest. page_ moves only in accept(), so a failed load leaves the shown page as it
 * was.
 */
#include "app/parties/PartyScreenState.h"

#include <algorithm>

namespace qv {

PartyScreenState::Request PartyScreenState::reload(const std::string& search) {
    search_ = search;
    starts_.assign(1, std::nullopt);
    return start(0, true);
}

PartyScreenState::Request PartyScreenState::refresh() { return start(page_, true); }

std::optional<PartyScreenState::Request> PartyScreenState::next() {
    if (loading_ || page_ + 1 >= pages() || page_ + 1 >= static_cast<int>(starts_.size())) return std::nullopt;
    return start(page_ + 1, false);
}

std::optional<PartyScreenState::Request> PartyScreenState::prev() {
    if (loading_ || page_ <= 0) return std::nullopt;
    return start(page_ - 1, false);
}

PartyScreenState::Request PartyScreenState::start(int page, bool count) {
    loading_ = true;
    // A reload cuts starts_ to one entry while page_ stays put, so if it fails on page 3, prev()
    // asks for page 2 and gets page 0.
    const std::size_t at = std::min(static_cast<std::size_t>(page), starts_.size() - 1);
    return Request{++generation_, static_cast<int>(at), starts_[at], search_, count};
}

bool PartyScreenState::accept(const Request& request, const std::optional<NamePageKey>& lastRow,
                              std::optional<std::int64_t> total) {
    if (request.generation != generation_) return false;
    loading_ = false;
    page_ = request.page;
    if (total) total_ = *total;
    // Pages after this one start behind its last row; what was known about them may be stale.
    starts_.resize(static_cast<std::size_t>(page_) + 1);
    if (lastRow) starts_.push_back(lastRow);
    return true;
}

bool PartyScreenState::fail(const Request& request) {
    if (request.generation != generation_) return false;
    loading_ = false;
    return true;
}

// Rounds up: 17 parties give (17 + 7) / 8 = 3 pages, and 0 still gives 1.
std::int64_t PartyScreenState::pages() const {
    const std::int64_t needed = (total_ + kPageSize - 1) / kPageSize;
    return std::clamp<std::int64_t>(needed, 1, kMaxPages);
}

std::string PartyScreenState::footer() const {
    return "Showing page  " + std::to_string(page_ + 1) + " of " + std::to_string(pages());
}

}  // namespace qv
