/*
 * Turns a query paged by key into a fetch paged by offset, filing each page's last key under the
 * offset where the next page begins. Copies of the returned function share one book of keys.
 */
#include "services/lists/KeyedPages.h"

#include "base/AppError.h"

#include <map>
#include <memory>
#include <mutex>

namespace qv {

namespace {

// The keys handed from one page to the next; pages load on different workers.
struct KeyedPagesBook {
    std::mutex mutex;
    std::map<std::int64_t, PageKey> keyAtOffset;
};

}  // namespace

PageFetch KeyedPages::fetch(Page page, KeyOf keyOf) {
    auto book = std::make_shared<KeyedPagesBook>();
    return [book, page = std::move(page), keyOf = std::move(keyOf)](std::int64_t offset) {
        std::optional<PageKey> after;
        if (offset > 0) {
            // The lock covers the lookup only; the query itself runs unlocked.
            std::lock_guard lock(book->mutex);
            const auto found = book->keyAtOffset.find(offset);
            if (found == book->keyAtOffset.end()) throw AppError("The list lost its place; reload it");
            after = found->second;
        }
        std::vector<Json> rows = page(after);
        if (!rows.empty()) {
            std::lock_guard lock(book->mutex);
            // Ten rows read at offset 20 file their key under 30.
            book->keyAtOffset[offset + std::int64_t(rows.size())] = keyOf(rows.back());
        }
        return rows;
    };
}

}  // namespace qv
