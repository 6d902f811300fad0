/*
 * Turns the text typed in the shared search sheet into an item lookup for one company and a picked
 * row number back into the item at that index. MasterSearch answers each query, and results_ keeps
 * the items in the order shown. pick runs the whole exchange in a modal bottom sheet and returns
 * the choice.
 */
#include "app/search/ItemSearchSheet.h"

#include "app/search/BottomSheet.h"
#include "db/masters/MasterSearch.h"

namespace qv {

ItemSearchSheet::ItemSearchSheet(const Company& company, OnSelected onSelected, QWidget* parent)
    : SearchSheet(Look{QStringLiteral("Select Item"), QStringLiteral("Search Item..."),
                       {QStringLiteral("Item Name"), QStringLiteral("Item Code")}, {3, 2}},
                  parent),
      company_(company),
      onSelected_(std::move(onSelected)) {
    setObjectName(QStringLiteral("ItemSearchSheet"));
    // Comes last because it calls the virtual search, which needs company_ and must already
    // resolve to this class.
    start();
}

std::optional<Item> ItemSearchSheet::pick(QWidget* parent, const Company& company, const QString& typed) {
    BottomSheet sheet(parent);
    std::optional<Item> picked;
    // The callback refers to the locals sheet and picked, which live until run returns.
    auto* content = new ItemSearchSheet(company, [&](const Item& item) {
        picked = item;
        sheet.accept();
    });
    content->seed(typed);
    sheet.setContent(content);
    sheet.run();
    return picked;
}

QStringList ItemSearchSheet::cellsOf(const Item& item) {
    return {QString::fromStdString(item.itemName), QString::fromStdString(item.itemCode)};
}

void ItemSearchSheet::search(const PickListState::Query& query) {
    // The fetch takes copies of the id and the text, so the worker reads nothing that belongs to
    // the sheet.
    runQuery(
        query, [companyId = company_.companyId, text = query.text] { return MasterSearch::items(companyId, text); },
        results_, &ItemSearchSheet::cellsOf);
}

void ItemSearchSheet::pickRow(int row) {
    if (row >= 0 && row < static_cast<int>(results_.size()) && onSelected_) onSelected_(results_[static_cast<std::size_t>(row)]);
}

}  // namespace qv
