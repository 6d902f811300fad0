/*
 * Numbers the queries so that only the answer to the newest one counts, and keeps the current row
 * within that answer's rows, or at -1 without any.
 */
#include "app/search/PickListState.h"

#include "domain/TextUtil.h"

#include <algorithm>

namespace qv {

PickListState::Query PickListState::search(const std::string& typed) {
    searching_ = true;
    error_.clear();
    // The number rises before it is handed out, so older queries are stale at once: after two
    // calls, accept(1, 5) returns false and changes nothing.
    return Query{++generation_, std::string(TextUtil::trim(typed))};
}

bool PickListState::accept(std::uint64_t generation, int rowCount) {
    if (!isLatest(generation)) return false;
    searching_ = false;
    rowCount_ = std::max(rowCount, 0);
    current_ = rowCount_ > 0 ? 0 : -1;
    return true;
}

bool PickListState::fail(std::uint64_t generation, const std::string& error) {
    if (!isLatest(generation)) return false;
    searching_ = false;
    error_ = error;
    rowCount_ = 0;
    current_ = -1;
    return true;
}

void PickListState::move(int delta) {
    if (rowCount_ == 0) return;
    setCurrent(current_ + delta);
}

void PickListState::setCurrent(int row) {
    if (rowCount_ == 0) return;
    // The ends do not wrap: with 3 rows and row 2 current, move(10) asks for 12 and stays at 2.
    current_ = std::clamp(row, 0, rowCount_ - 1);
}

}  // namespace qv
