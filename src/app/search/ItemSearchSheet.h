#pragma once

#include "app/search/SearchSheet.h"
#include "domain/Company.h"
#include "domain/Item.h"

#include <functional>
#include <optional>
#include <vector>

namespace qv {

// Picks one of the company's live items by name or code. A pick calls `onSelected` with the item;
// the caller copies what it needs and closes the sheet.
class ItemSearchSheet : public SearchSheet {
    Q_OBJECT
public:
    using OnSelected = std::function<void(const Item&)>;

    ItemSearchSheet(const Company& company, OnSelected onSelected, QWidget* parent = nullptr);

    // Shows the sheet modally at the foot of `parent`'s window, searching for `typed`; the picked
    // item, or nothing when the user dismissed it.
    static std::optional<Item> pick(QWidget* parent, const Company& company, const QString& typed = {});

    // The texts of an item's row: name and code.
    static QStringList cellsOf(const Item& item);
    const std::vector<Item>& results() const { return results_; }

protected:
    void search(const PickListState::Query& query) override;
    void pickRow(int row) override;

private:
    Company company_;
    OnSelected onSelected_;
    std::vector<Item> results_;
};

}  // namespace qv
