#pragma once

#include "base/Decimal.h"
#include "db/masters/ItemRepo.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The item master's list apart from its widgets: the search in force, which page is shown and
// how to reach the next and the previous one by key, which load is the latest, the footer text,
// the columns the company's settings ask for and each row's stock status.
class ItemListState {
public:
    static constexpr int kPageSize = ItemRepo::kPageSize;
    static constexpr int kSearchDebounceMs = 200;
    static constexpr int kMaxPages = 9999;

    // One page load: what to read and which page it becomes. Run `read` on a worker.
    struct Request {
        std::string search;
        std::optional<ItemRepo::NameKey> key;
        ItemRepo::KeySide side = ItemRepo::KeySide::after;
        int pageIndex = 0;
        // Whether the matches are counted: once per search and after a change, not per page.
        bool count = true;
        std::uint64_t generation = 0;

        ItemRepo::ItemPage read(const std::string& companyId) const;
    };

    // The first page for the search text as typed.
    Request firstPage(const std::string& search);
    // The first page with the search in force.
    Request firstPage() { return firstPage(search_); }
    // The shown page again, from its first row.
    Request currentPage();
    // Nothing on the last page, on the first, or while nothing is shown yet.
    std::optional<Request> nextPage();
    std::optional<Request> previousPage();

    // Takes a finished load; false when a later one has been asked for since (it is dropped).
    // A page that came back empty although it is not the first (its rows went meanwhile) asks
    // for the first page through `followUp`.
    bool apply(const Request& request, ItemRepo::ItemPage page, std::optional<Request>* followUp = nullptr);

    // A load that failed: the page shown stays. False when a later load has been asked for.
    bool fail(const Request& request);

    const std::vector<Item>& rows() const { return rows_; }
    std::int64_t total() const { return total_; }
    int pageIndex() const { return pageIndex_; }
    int pageCount() const { return pageCountOf(total_); }
    const std::string& search() const { return search_; }
    bool loading() const { return loading_; }
    // "Showing page  1 of 3" (two blanks after "page").
    QString footerText() const;

    // clamp(ceil(total / 8), 1, 9999).
    static int pageCountOf(std::int64_t total);

    enum class StockStatus { inStock, lowStock, outOfStock };
    // In stock above the minimum; low while above 0; otherwise out of stock.
    static StockStatus stockStatus(const Decimal& stock, const Decimal& minStock);
    static QString statusText(StockStatus status);

    // The table's headings: HSN/SAC for a company with a valid GSTIN, batch and expiry where the
    // settings switch them on.
    struct Columns {
        bool hsn = false;
        bool batch = false;
        bool expiry = false;
    };
    static QStringList headers(const Columns& columns);

private:
    Request start(Request request);

    std::string search_;
    std::vector<Item> rows_;
    std::int64_t total_ = 0;
    int pageIndex_ = 0;
    std::uint64_t generation_ = 0;
    bool loading_ = false;
};

}  // namespace qv
