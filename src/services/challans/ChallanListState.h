#pragma once

#include "domain/Challan.h"
#include "services/lists/PageFetch.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What the delivery challan list decides apart from its widgets: its texts, the pages (by key,
// newest first, every year) and searches, the card title and the delete question.
class ChallanListState {
public:
    static constexpr int kPageSize = 5;
    static constexpr int kSearchDebounceMs = 500;
    static constexpr const char* kLabel = "Delivery Challan";
    static constexpr const char* kSearchHint = "Search Challans..";
    static constexpr const char* kAddLabel = "+ Add Challan";
    static constexpr const char* kEmptyText = "No Challan found";
    static constexpr const char* kEndText = "No more Challans";

    explicit ChallanListState(std::string companyId);

    PageFetch pages() const;
    // Number or consignee name holding the text as typed; nothing for an empty field.
    std::optional<std::function<std::vector<Json>()>> search(const std::string& text) const;

    static std::string cardTitle(const Challan& challan);
    static std::string deleteQuestion(const Challan& challan);

private:
    std::string companyId_;
};

}  // namespace qv
