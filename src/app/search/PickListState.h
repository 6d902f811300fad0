#pragma once

#include <cstdint>
#include <string>

namespace qv {

// What a search sheet decides apart from its widgets: the query in force, whether it still runs,
// which answer is stale, and which row the keyboard has reached.
// Every keystroke starts a query at once; answers may come back out of order, so only the answer
// to the latest query is shown, never an older one that happened to finish last.
class PickListState {
public:
    struct Query {
        std::uint64_t generation = 0;
        std::string text;  // trimmed
    };

    // A new query for the typed text; the list shows as searching until its answer arrives.
    Query search(const std::string& typed);
    // The answer to `generation` arrived with `rowCount` rows. False (drop it) when a later query
    // was started since; otherwise the first row becomes the current one.
    bool accept(std::uint64_t generation, int rowCount);
    // The query failed; false when it is stale. Its error shows until the next query.
    bool fail(std::uint64_t generation, const std::string& error);

    // Moves the keyboard's row by `delta`, kept within the rows; nothing without rows.
    void move(int delta);
    void setCurrent(int row);

    bool searching() const { return searching_; }
    const std::string& error() const { return error_; }
    int rowCount() const { return rowCount_; }
    // The row Enter picks; -1 when there are none.
    int current() const { return current_; }

private:
    std::uint64_t generation_ = 0;
    bool searching_ = false;
    std::string error_;
    int rowCount_ = 0;
    int current_ = -1;

    bool isLatest(std::uint64_t generation) const { return generation == generation_; }
};

}  // namespace qv
