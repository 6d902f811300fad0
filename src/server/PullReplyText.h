#pragma once

#include "server/RowStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The text of a pull reply. Each row goes out as the JSON text it was stored as, never read and
// written again: that was a third of a large download's work. The bytes are those of the reply
// written as a whole JSON document, members in the order the server has always written them,
// so the clients read exactly what they always did.
class PullReplyText {
public:
    static std::string of(const std::vector<RowStore::FeedChange>& changes, bool hasMore, std::int64_t serverTime);

private:
    static void appendChange(std::string& text, const RowStore::FeedChange& change);
};

}  // namespace qv
