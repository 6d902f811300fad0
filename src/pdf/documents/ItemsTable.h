#pragma once

#include "domain/Item.h"
#include "domain/LineItem.h"
#include "pdf/layout/PdfTable.h"

#include <memory>
#include <vector>

namespace qv {

class ClassicPage;

// Which columns the items table shows and what it is drawn from.
struct ItemsTableContent {
    const std::vector<LineItem>* lines = nullptr;
    const std::vector<Item>* items = nullptr;  // loaded only when batch or expiry columns are on
    bool itemCode = false;
    bool registered = false;
    bool batch = false;
    bool expiry = false;
    bool showPrice = true;  // rate, discount, tax and total columns (a challan may hide them)
    bool discount = false;  // the document's discount is above 0
    bool taxBreakdown = false;
    bool interState = false;
};

// The items table: a heading row in the configured colour and one row per line ("No items
// Added" when there is none). Its heading is drawn again on every page the table continues on.
class ItemsTable {
public:
    static std::shared_ptr<const PdfTable> build(const ItemsTableContent& content, const ClassicPage& page);
};

}  // namespace qv
