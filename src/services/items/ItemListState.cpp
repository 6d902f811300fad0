/*
 * Hands out load requests for a searchable item list paged by name key, and takes back their
 * results. Each request leaves with a new generation number, and a result or failure counts only
 * while that number is still the latest, so a caller may ask again before an earlier load ends.
 * Steps forward and back take their key from the last or first row held, so they depend on the
 * page applied before them. The static helpers turn totals, stock figures and column settings into
 * what the table shows.
 */
#include "services/items/ItemListState.h"

#include <algorithm>

namespace qv {

ItemRepo::ItemPage ItemListState::Request::read(const std::string& companyId) const {
    return ItemRepo::fetchItemsByKey(companyId, search, key, side, count);
}

ItemListState::Request ItemListState::start(Request request) {
    // Raising the counter makes each request handed out before this one stale, which apply and
    // fail detect by comparing numbers.
    request.generation = ++generation_;
    loading_ = true;
    return request;
}

ItemListState::Request ItemListState::firstPage(const std::string& search) {
    search_ = search;
    return start({.search = search_, .key = std::nullopt, .side = ItemRepo::KeySide::after, .pageIndex = 0});
}

ItemListState::Request ItemListState::currentPage() {
    // Page 0 is reread without a key, so a row that now sorts before the first one shown still
    // turns up.
    if (rows_.empty() || pageIndex_ == 0) return firstPage();
    const Item& first = rows_.front();
    return start({.search = search_,
                  .key = ItemRepo::NameKey{first.itemName, first.itemId},
                  .side = ItemRepo::KeySide::from,
                  .pageIndex = pageIndex_});
}

std::optional<ItemListState::Request> ItemListState::nextPage() {
    if (rows_.empty() || pageIndex_ + 1 >= pageCount()) return std::nullopt;
    const Item& last = rows_.back();
    return start({.search = search_,
                  .key = ItemRepo::NameKey{last.itemName, last.itemId},
                  .side = ItemRepo::KeySide::after,
                  .pageIndex = pageIndex_ + 1,
                  .count = false});
}

std::optional<ItemListState::Request> ItemListState::previousPage() {
    if (rows_.empty() || pageIndex_ == 0) return std::nullopt;
    // The first page is read from the start, so it is whole even when rows came in before it.
    if (pageIndex_ == 1) return firstPage();
    const Item& first = rows_.front();
    return start({.search = search_,
                  .key = ItemRepo::NameKey{first.itemName, first.itemId},
                  .side = ItemRepo::KeySide::before,
                  .pageIndex = pageIndex_ - 1,
                  .count = false});
}

bool ItemListState::apply(const Request& request, ItemRepo::ItemPage page, std::optional<Request>* followUp) {
    if (request.generation != generation_) return false;
    // When followUp is given, firstPage has just started another load: loading_ stays true, and
    // the old rows and page index stay until that load is applied.
    if (page.rows.empty() && request.pageIndex > 0) {
        if (followUp != nullptr) *followUp = firstPage();
        if (page.counted) total_ = page.total;
        return true;
    }
    loading_ = false;
    rows_ = std::move(page.rows);
    if (page.counted) total_ = page.total;
    pageIndex_ = request.pageIndex;
    return true;
}

bool ItemListState::fail(const Request& request) {
    if (request.generation != generation_) return false;
    loading_ = false;
    return true;
}

QString ItemListState::footerText() const {
    return QStringLiteral("Showing page  %1 of %2").arg(pageIndex_ + 1).arg(pageCount());
}

int ItemListState::pageCountOf(std::int64_t total) {
    // Rounds up: with 8 rows a page, 17 matches give (17 + 7) / 8 = 3. No matches give 0, which
    // the clamp lifts to 1, so the footer reads 1 of 1.
    const std::int64_t pages = (total + kPageSize - 1) / kPageSize;
    return static_cast<int>(std::clamp<std::int64_t>(pages, 1, kMaxPages));
}

ItemListState::StockStatus ItemListState::stockStatus(const Decimal& stock, const Decimal& minStock) {
    // Stock equal to the minimum is already low: 5 against 5 is low, 6 is in stock, and 0 against
    // 0 is out of stock.
    if (stock > minStock) return StockStatus::inStock;
    if (stock > Decimal{}) return StockStatus::lowStock;
    return StockStatus::outOfStock;
}

QString ItemListState::statusText(StockStatus status) {
    switch (status) {
        case StockStatus::inStock: return QStringLiteral("In Stock");
        case StockStatus::lowStock: return QStringLiteral("Low Stock");
        case StockStatus::outOfStock: break;
    }
    return QStringLiteral("Out Of Stock");
}

// Optional headings sit in the middle, so later positions shift: Sale Price is at index 5 with
// none of them and at 8 with all three.
QStringList ItemListState::headers(const Columns& columns) {
    QStringList out{QStringLiteral("Item Name"), QStringLiteral("Item Type"), QStringLiteral("Base Unit")};
    if (columns.hsn) out << QStringLiteral("HSN/SAC");
    out << QStringLiteral("Item Code") << QStringLiteral("Location");
    if (columns.batch) out << QStringLiteral("Batch No");
    if (columns.expiry) out << QStringLiteral("Expiry Date");
    out << QStringLiteral("Sale Price") << QStringLiteral("Available\nStock") << QStringLiteral("Stock Status")
        << QStringLiteral("Actions");
    return out;
}

}  // namespace qv
