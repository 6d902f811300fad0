#pragma once

#include "domain/Company.h"
#include "domain/LineItem.h"
#include "domain/Order.h"
#include "domain/Party.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class DocumentEditorCore;

// An order number typed into a document's reference field: the order found (with its party and
// lines), and taking it into the document being edited.
class OrderReference {
public:
    struct Lookup {
        std::string text{};  // the reference looked up, trimmed
        std::optional<Order> order{};
        std::optional<Party> party{};
        std::vector<LineItem> lines{};
    };

    // On a worker: the company's order of that number named by a document dated `documentDate`
    // (see OrderRepo::getOrderByNumber) with its party of `partyType` and its lines. A failed read
    // is logged under `caller` as finding nothing.
    static Lookup read(const std::string& text, const Company& company, const std::string& partyType,
                       std::int64_t documentDate, const char* caller);
    // Only while the reference still holds the text looked up and an order was found: the order's
    // parties, its place of supply and tax side (an out-of-state order stays out of state) and its
    // lines retaxed for that side. True when the document took the order; a number that names no
    // order leaves everything as it is.
    static bool apply(DocumentEditorCore& core, const Lookup& lookup);
};

}  // namespace qv
