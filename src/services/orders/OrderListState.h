#pragma once

#include "base/Json.h"
#include "domain/Order.h"
#include "domain/TransactionType.h"
#include "services/lists/PageFetch.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What the sale or purchase order list decides apart from its widgets: its texts, the pages of
// the company's orders of the type (all years, newest first), the search, and which entries an
// order's card offers by its status.
class OrderListState {
public:
    static constexpr int kPageSize = 5;
    static constexpr int kSearchDebounceMs = 500;

    struct Menu {
        bool edit = false;
        bool remove = false;
        bool convert = false;
    };

    OrderListState(std::string orderType, std::string companyId);

    const std::string& orderType() const { return orderType_; }
    // "Sale Order" or "Purchase Order".
    std::string title() const;
    std::string searchHint() const { return "Search " + title() + ".."; }
    std::string addLabel() const { return "+ Add " + title(); }
    std::string emptyText() const { return "No " + title() + " found"; }
    std::string endText() const { return "No more " + TransactionType::words(orderType_) + "s"; }
    // "Convert To Sale" or "Convert To Purchase".
    std::string convertLabel() const;

    // The orders page by page (run on a worker), as rows.
    PageFetch pages() const;
    // The query a settled search text asks for; nothing (show every loaded order) when empty.
    std::optional<std::function<std::vector<Json>()>> search(const std::string& text) const;

    // An open order may be edited, deleted and converted; a closed one only viewed.
    static Menu menuOf(const Order& order);
    // Party name and the number in brackets.
    static std::string cardTitle(const Order& order);
    static std::string deleteQuestion(const Order& order);

private:
    std::string orderType_;
    std::string companyId_;
};

}  // namespace qv
