#pragma once

#include "domain/QuoProforma.h"
#include "domain/TransactionType.h"
#include "services/lists/PageFetch.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What the quotation or proforma invoice list decides apart from its widgets: its texts, the pages
// (by key, newest first, every year) and searches of its type, the card title and the delete
// question.
class QuotationListState {
public:
    static constexpr int kPageSize = 5;
    static constexpr int kSearchDebounceMs = 400;

    QuotationListState(std::string docType, std::string companyId);

    const std::string& docType() const { return docType_; }
    std::string label() const;
    std::string searchHint() const { return "Search " + label(); }
    std::string addLabel() const { return "+ Add " + label(); }
    std::string emptyText() const { return "No " + label() + " Found"; }
    std::string endText() const { return "No more " + TransactionType::words(docType_) + "s"; }

    PageFetch pages() const;
    // Number, party name or status holding the trimmed text; nothing when that is empty.
    std::optional<std::function<std::vector<Json>()>> search(const std::string& text) const;

    static std::string cardTitle(const QuoProforma& document);
    std::string deleteTitle() const { return "Delete " + docType_; }
    std::string deleteQuestion(const QuoProforma& document) const;

private:
    std::string docType_;
    std::string companyId_;
};

}  // namespace qv
