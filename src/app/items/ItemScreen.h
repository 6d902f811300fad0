#pragma once

// Qt first: moc reads <compare> (pulled in by Decimal) correctly only after Qt's own headers.
#include <QStringList>
#include <QWidget>

#include "base/Decimal.h"
#include "domain/Company.h"
#include "services/items/ItemListState.h"

#include <map>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

namespace qv {

class ItemFormDialog;
class StockAdjustmentDialog;

// The item master of the selected company: its live items by name, eight a page, searchable,
// with each item's stock on hand (whole packs and open units) and stock status; from here items
// are added, edited, deleted and their stock adjusted, and item categories created. The
// workbook buttons ("exportButton", "uploadButton") are placed here and wired by the workbook
// actions.
class ItemScreen : public QWidget {
    Q_OBJECT
public:
    explicit ItemScreen(const Company& company, QWidget* parent = nullptr);

    // Reloads the page shown, its stock and the categories (after an import, for instance).
    void reload();
    // Back to the first page first when `resetPage`; then the page again with its stock.
    void refreshItems(bool resetPage = false);

    // The item form over the screen: create without an item, edit with one. It is open (window
    // modal) when this returns and deletes itself when it closes.
    ItemFormDialog* showItemPopup(std::optional<Item> item = std::nullopt);
    // The stock adjustment of one item, open when this returns.
    StockAdjustmentDialog* showStockAdjustmentDialog(const Item& item);
    // Asks "Delete Item" and deletes on yes.
    void confirmDelete(const Item& item);

    QTableWidget* table() const { return table_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* footer() const { return footer_; }
    QPushButton* prevButton() const { return prev_; }
    QPushButton* nextButton() const { return next_; }
    const ItemListState& state() const { return state_; }
    const QStringList& categories() const { return categories_; }
    bool isInitialLoading() const { return initialLoading_; }
    // Stock on hand of an item of the page shown (0 without movements).
    Decimal stockOf(const std::string& itemId) const;

private:
    struct PageLoad {
        ItemRepo::ItemPage page;
        std::map<std::string, Decimal> stocks;
        std::optional<QStringList> categories;
    };

    Company company_;
    ItemListState state_;
    ItemListState::Columns columns_;
    QString dateFormat_;
    std::map<std::string, Decimal> stocks_;
    QStringList categories_;
    bool initialLoading_ = true;

    QStackedWidget* pages_ = nullptr;
    QProgressBar* loadingBusy_ = nullptr;
    QLabel* loadError_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer* debounce_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* empty_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* footer_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;

    QWidget* buildTitleBar(QWidget* parent);
    QWidget* buildSearchRow(QWidget* parent);
    QWidget* buildPagingRow(QWidget* parent);

    void load(const ItemListState::Request& request, bool withCategories = false);
    void onLoaded(const ItemListState::Request& request, PageLoad loaded);
    void onLoadFailed(const ItemListState::Request& request, const QString& error);
    void showRows();
    void showPaging();
    QWidget* actionsCell(const Item& item);
    void onSearchSettled();
    void showAddCategory();
    void deleteItem(const Item& item);
};

}  // namespace qv
