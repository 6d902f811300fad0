#pragma once

#include "base/Json.h"
#include "db/PageKey.h"
#include "services/lists/PageFetch.h"

#include <functional>
#include <optional>
#include <vector>

namespace qv {

// Feeds a paged list (which counts pages by offset) from a query paged by key, so a page deep in
// a long list costs what the first one costs. Each page remembers the key of its last row for the
// page after it; the loader asks for pages one after another, so that key is always there.
class KeyedPages {
public:
    // Runs on a worker: the rows after `after` (the first rows when none).
    using Page = std::function<std::vector<Json>(const std::optional<PageKey>& after)>;
    // The key of a row, for the page that follows it.
    using KeyOf = std::function<PageKey(const Json& row)>;

    // A fetch for one list; a reload takes a new one, so keys of an old list are never reused.
    static PageFetch fetch(Page page, KeyOf keyOf);
};

}  // namespace qv
