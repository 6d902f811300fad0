/*
 * Shows the item master as a searchable table, one page at a time, with stock and row actions. A
 * new page, a search or a finished dialog leads to load(), which reads items, their stock and, on
 * request, the categories on a worker. The answer returns to onLoaded(), where state_ decides
 * whether it is still wanted, needs another request or can be shown. state_ holds the rows and the
 * paging position, while stocks_ holds the amounts for the rows on display and must be replaced
 * together with them. The first load has its own page with a spinner; later ones keep the old rows
 * visible until the answer arrives.
 */
#include "app/items/ItemScreen.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/Common.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "app/items/ItemFormDialog.h"
#include "app/items/StockAdjustmentDialog.h"
#include "app/workbooks/WorkbookActions.h"
#include "base/AppLogger.h"
#include "db/masters/CategoryRepo.h"
#include "db/masters/ItemRepo.h"
#include "db/stock/StockLedger.h"
#include "domain/Validation.h"
#include "services/settings/ConfigService.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kItemScreenCaller = "ItemScreen";

// An absent value becomes an empty string, so optional columns show a blank cell.
QString itemScreenText(const std::optional<std::string>& text) { return QString::fromStdString(text.value_or("")); }

// Out of stock leaves the switch and shares the red at the end with any value not listed. There is
// no default case, so a compiler can warn when a new status is added without a colour.
QColor statusColour(ItemListState::StockStatus status) {
    switch (status) {
        case ItemListState::StockStatus::inStock: return QColor(0x2E, 0x7D, 0x32);
        case ItemListState::StockStatus::lowStock: return QColor(0xEF, 0x6C, 0x00);
        case ItemListState::StockStatus::outOfStock: break;
    }
    return QColor(0xC6, 0x28, 0x28);
}

QPushButton* titleBarButton(const QString& text, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: palette(base); color: palette(text); border: none;"
                                         " border-radius: 4px; padding: 6px 12px; }"
                                         " QPushButton:hover { background: #eeeeee; }"
                                         " QPushButton:focus { border: 2px solid rgba(0,0,0,90); }"));
    return button;
}

// Makes one of the small buttons in a table row. The tip also serves as the accessible name, so a
// screen reader announces "Adjust Stock" where the button itself only says "Adjust". The colour
// fills both places of %1, and a much lighter shade of it marks hovering.
QToolButton* rowActionButton(const QString& text, const QString& tip, const QColor& colour, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 1px solid %1; border-radius: 4px;"
                                         " padding: 1px 5px; background: palette(base); }"
                                         " QToolButton:hover { background: %2; }")
                              .arg(colour.name(), colour.lighter(190).name()));
    return button;
}

}  // namespace

ItemScreen::ItemScreen(const Company& company, QWidget* parent)
    : QWidget(parent), company_(company), dateFormat_(QString::fromStdString(ConfigService::instance().formatter())) {
    setObjectName(QStringLiteral("ItemScreen"));
    const ConfigService& config = ConfigService::instance();
    // The optional columns are settled once, when the screen is built: HSN needs a GSTIN of valid
    // format, batch and expiry follow their settings. headers() and showRows() both go by these
    // flags and must agree, or values would stand under the wrong heading.
    columns_ = {.hsn = Validation::isValidGSTFormat(company_.gstin.value_or("")),
                .batch = config.getBool("item_enable_batch"),
                .expiry = config.getBool("item_enable_expiry")};

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    auto* loading = new QWidget(pages_);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingBusy_ = new QProgressBar(loading);
    // An empty range makes the bar run without a percentage, as the length of a load is not known.
    loadingBusy_->setRange(0, 0);
    loadingBusy_->setTextVisible(false);
    loadingBusy_->setMaximumWidth(240);
    loadingLayout->addWidget(loadingBusy_, 0, Qt::AlignCenter);
    loadError_ = new QLabel(loading);
    loadError_->setObjectName(QStringLiteral("itemLoadError"));
    loadError_->setStyleSheet(QStringLiteral("color: #C62828;"));
    loadError_->setWordWrap(true);
    loadError_->hide();
    loadingLayout->addWidget(loadError_, 0, Qt::AlignCenter);
    // This becomes page 0 of the stack and the content below page 1. onLoaded() switches to page 1
    // after the first load that can be shown.
    pages_->addWidget(loading);

    auto* content = new QWidget(pages_);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 8);
    contentLayout->addWidget(buildTitleBar(content));
    contentLayout->addWidget(buildSearchRow(content));
    table_ = new QTableWidget(content);
    table_->setObjectName(QStringLiteral("itemTable"));
    const QStringList headers = ItemListState::headers(columns_);
    table_->setColumnCount(int(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(true);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: white; font-weight: bold; padding: 6px;"
                       " border: none; border-right: 1px solid rgba(255,255,255,60); }")
            .arg(AppColors::ui().name()));
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above, which sets the mode for all columns. The name column then takes
    // the width left over, while the others fit their contents.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setMinimumSectionSize(60);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    contentLayout->addWidget(table_, 1);
    empty_ = new QLabel(QStringLiteral("No items found"), content);
    empty_->setObjectName(QStringLiteral("noItems"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color: #757575; padding: 12px;"));
    empty_->hide();
    contentLayout->addWidget(empty_);
    busy_ = new QProgressBar(content);
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setMaximumHeight(4);
    busy_->hide();
    contentLayout->addWidget(busy_);
    contentLayout->addWidget(buildPagingRow(content));
    pages_->addWidget(content);
    layout->addWidget(pages_);

    // start() on a running single-shot timer begins the interval again, so a search is sent only
    // once typing has paused, not for each letter.
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(ItemListState::kSearchDebounceMs);
    connect(debounce_, &QTimer::timeout, this, &ItemScreen::onSearchSettled);

    // Without a company there is nothing to list; the screen keeps its progress indicator.
    if (!company_.companyId.empty()) load(state_.firstPage(), true);
}

// The buttons are added to the layout TitleBar already has. The cast result is used unchecked, so
// that layout must remain a QHBoxLayout.
QWidget* ItemScreen::buildTitleBar(QWidget* parent) {
    auto* bar = new TitleBar(QStringLiteral("Item Master"), false, parent);
    auto* row = qobject_cast<QHBoxLayout*>(bar->layout());
    auto* addCategory = titleBarButton(QStringLiteral("+ Add Category"), QStringLiteral("addCategoryButton"), bar);
    connect(addCategory, &QPushButton::clicked, this, &ItemScreen::showAddCategory);
    row->addWidget(addCategory);
    auto* uploadButton = titleBarButton(QStringLiteral("Upload Items"), QStringLiteral("uploadButton"), bar);
    // After an import the page shown, the categories and the stock are read again.
    connect(uploadButton, &QPushButton::clicked, this,
            [this] { WorkbookActions::upload(this, company_, WorkbookKind::item, [this] { reload(); }); });
    row->addWidget(uploadButton);
    auto* exportButton = titleBarButton(QStringLiteral("Export"), QStringLiteral("exportButton"), bar);
    exportButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // The export writes the rows of the page shown, as narrowed by the search.
    connect(exportButton, &QPushButton::clicked, this, [this] { WorkbookActions::exportItemPage(this, state_.rows()); });
    row->addWidget(exportButton);
    return bar;
}

QWidget* ItemScreen::buildSearchRow(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 4);
    search_ = new QLineEdit(box);
    search_->setObjectName(QStringLiteral("itemSearch"));
    search_->setPlaceholderText(QStringLiteral("Search Item.."));
    search_->setClearButtonEnabled(true);
    search_->setMaximumWidth(360);
    search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    // The timer is created after this row is built. That works because the lambda reads debounce_
    // only when the text changes, and by then the constructor has finished.
    connect(search_, &QLineEdit::textEdited, this, [this] { debounce_->start(); });
    // The clear mark changes the text without an edit.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Only the empty text is handled here, since other edits already come through textEdited.
        // Deleting the last letter by hand fires both signals, which merely starts the same timer
        // twice and still gives one search.
        if (text.isEmpty()) debounce_->start();
    });
    row->addWidget(search_, 1);
    row->addStretch();
    auto* add = new QPushButton(QStringLiteral("+ Add Item"), box);
    add->setObjectName(QStringLiteral("addItemButton"));
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                      " padding: 7px 16px; font-weight: bold; }"
                                      " QPushButton:focus { border: 2px solid rgba(0,0,0,90); }")
                           .arg(AppColors::ui().name()));
    connect(add, &QPushButton::clicked, this, [this] { showItemPopup(); });
    row->addWidget(add);
    return box;
}

QWidget* ItemScreen::buildPagingRow(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 4, 12, 0);
    row->addStretch();
    prev_ = new QPushButton(QStringLiteral("Prev"), box);
    prev_->setObjectName(QStringLiteral("prevButton"));
    connect(prev_, &QPushButton::clicked, this, [this] {
        // state_ returns no request when there is no page to go to, and then nothing is loaded.
        // The same holds for Next.
        if (const auto request = state_.previousPage()) load(*request);
    });
    row->addWidget(prev_);
    footer_ = new QLabel(box);
    footer_->setObjectName(QStringLiteral("pageFooter"));
    footer_->setMinimumWidth(160);
    footer_->setAlignment(Qt::AlignCenter);
    row->addWidget(footer_);
    next_ = new QPushButton(QStringLiteral("Next"), box);
    next_->setObjectName(QStringLiteral("nextButton"));
    connect(next_, &QPushButton::clicked, this, [this] {
        if (const auto request = state_.nextPage()) load(*request);
    });
    row->addWidget(next_);
    row->addStretch();
    return box;
}

// Reads the page shown again together with the categories, which an import may have extended.
// refreshItems() leaves the categories out.
void ItemScreen::reload() { load(state_.currentPage(), true); }

void ItemScreen::refreshItems(bool resetPage) { load(resetPage ? state_.firstPage() : state_.currentPage()); }

// Reads one page on a worker. The request travels with the result and with an error, so that
// state_ can tell which request is being answered. showPaging() runs first to bring the paging
// buttons in line with the state before the wait begins.
void ItemScreen::load(const ItemListState::Request& request, bool withCategories) {
    showPaging();
    AsyncTask::run(
        this,
        [request, withCategories, companyId = company_.companyId] {
            PageLoad loaded;
            loaded.page = request.read(companyId);
            // Only the page's items are shown, so only their stock is read.
            for (const Item& item : loaded.page.rows) {
                // This is one stock query per row, so the cost of a load grows with the page size.
                loaded.stocks[item.itemId] = StockLedger::getAvailableStock(item.itemId, companyId);
            }
            if (withCategories) {
                QStringList names;
                for (const std::string& name : CategoryRepo::getCategories("ITEM", companyId)) {
                    names << QString::fromStdString(name);
                }
                // The field is set only when categories were asked for. Left unset, it tells
                // onLoaded() to keep the present list, which differs from an empty list that was
                // really read.
                loaded.categories = names;
            }
            return loaded;
        },
        [this, request](PageLoad loaded) { onLoaded(request, std::move(loaded)); },
        [this, request](const QString& error) { onLoadFailed(request, error); });
}

// Takes the worker's result back on the screen's side. Nothing on display changes until state_ has
// accepted the page.
void ItemScreen::onLoaded(const ItemListState::Request& request, PageLoad loaded) {
    // Done before the page is judged, because the categories do not depend on the page. They are
    // kept even when the rows are dropped or a second request follows, which is why that request
    // does not ask for them again.
    if (loaded.categories) categories_ = *loaded.categories;
    std::optional<ItemListState::Request> followUp;
    // A false result means these rows are not to be shown, and the table stays as it is.
    if (!state_.apply(request, std::move(loaded.page), &followUp)) return;
    if (followUp) {
        // state_ may ask for another page instead of the one delivered. These rows are then
        // skipped, and the table is filled when the second answer arrives.
        load(*followUp);
        return;
    }
    // Must come before showRows(), which looks up the amounts through stockOf(). In the other
    // order the new rows would be drawn with the stock of the previous page.
    stocks_ = std::move(loaded.stocks);
    showRows();
    showPaging();
    if (initialLoading_) {
        initialLoading_ = false;
        pages_->setCurrentIndex(1);
    }
}

void ItemScreen::onLoadFailed(const ItemListState::Request& request, const QString& error) {
    // state_ can reject a failure just as it can reject a page; such an error is neither logged
    // nor shown.
    if (!state_.fail(request)) return;
    AppLogger::e("Error loading items", kItemScreenCaller, error.toStdString());
    const QString message = QStringLiteral("Error loading items: ") + error;
    if (initialLoading_) {
        // Nothing to show yet: the reason replaces the spinner.
        loadError_->setText(message);
        loadError_->show();
        loadingBusy_->hide();
        return;
    }
    // The page shown stays; a new search or page may be asked for.
    showPaging();
    SnackBar::show(this, message, SnackBar::failure(), 4000);
}

// An item without an entry gets a default Decimal. find() is used because the method is const and
// operator[] would insert a missing key.
Decimal ItemScreen::stockOf(const std::string& itemId) const {
    const auto found = stocks_.find(itemId);
    return found == stocks_.end() ? Decimal{} : found->second;
}

// Redraws the table from state_.rows() and stocks_. Cells are filled from left to right with a
// running column number, so the order of the calls below is the column order and must match
// ItemListState::headers().
void ItemScreen::showRows() {
    const auto& rows = state_.rows();
    table_->clearContents();
    table_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const Item& item = rows[std::size_t(r)];
        const Decimal stock = stockOf(item.itemId);
        int c = 0;
        // Each call fills the next column and moves c on, so an optional column that is skipped
        // leaves no gap. With all three shown, the sale price lands in column 8; with none of
        // them, in column 5.
        const auto text = [&](const QString& value, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
            auto* cell = new QTableWidgetItem(value);
            cell->setTextAlignment(align);
            table_->setItem(r, c++, cell);
        };
        text(QString::fromStdString(item.itemName));
        // Column 0 shrinks with the window, so the tip keeps a long name readable in full.
        table_->item(r, 0)->setToolTip(QString::fromStdString(item.itemName));
        text(QString::fromStdString(item.itemType));
        text(itemScreenText(item.baseUnit));
        if (columns_.hsn) text(itemScreenText(item.itemHSN));
        text(QString::fromStdString(item.itemCode));
        text(itemScreenText(item.itemLocation));
        if (columns_.batch) text(itemScreenText(item.batchNo));
        if (columns_.expiry) {
            // The date is stored in milliseconds since the epoch and turned into a local calendar
            // day. An item without one still gets an empty cell, which keeps the later columns in
            // place.
            text(item.expiryDate ? QDateTime::fromMSecsSinceEpoch(*item.expiryDate).date().toString(dateFormat_)
                                 : QString());
        }
        text(QString::fromStdString(ConfigService::instance().addCurrency(item.salePrice)),
             Qt::AlignRight | Qt::AlignVCenter);

        // The stock text is rich text, which a plain table item would show as raw markup, so a
        // label is placed in the cell. The label has no parent here; the table takes ownership in
        // setCellWidget().
        auto* stockCell = new QLabel(Common::buildStockTextSpan(stock, itemScreenText(item.baseUnit),
                                                                int(item.packSize), itemScreenText(item.packUnit)));
        stockCell->setObjectName(QStringLiteral("stockCell"));
        stockCell->setTextFormat(Qt::RichText);
        stockCell->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        stockCell->setContentsMargins(6, 4, 6, 4);
        table_->setCellWidget(r, c++, stockCell);

        // Uses the same stock value as the cell before it, so amount and badge cannot disagree.
        const ItemListState::StockStatus status = ItemListState::stockStatus(stock, item.minStock);
        // A cell widget fills its whole cell. The box takes that space, and the badge inside keeps
        // the size of its text.
        auto* badgeBox = new QWidget;
        auto* badgeLayout = new QHBoxLayout(badgeBox);
        badgeLayout->setContentsMargins(6, 2, 6, 2);
        auto* badge = new QLabel(ItemListState::statusText(status), badgeBox);
        badge->setObjectName(QStringLiteral("stockStatus"));
        badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 1px 8px;"
                                            " font-weight: 600;")
                                 .arg(statusColour(status).name()));
        badgeLayout->addWidget(badge, 0, Qt::AlignLeft | Qt::AlignVCenter);
        table_->setCellWidget(r, c++, badgeBox);
        table_->setCellWidget(r, c++, actionsCell(item));
    }
    // The label appears whenever the page has no rows, whether the search found nothing or there
    // are no items.
    empty_->setVisible(rows.empty());
    table_->resizeRowsToContents();
}

// Each button keeps its own copy of the item. The reference passed in points into state_.rows(),
// which a later load replaces while a dialog opened from here may still need the item.
QWidget* ItemScreen::actionsCell(const Item& item) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(3);
    auto* edit = rowActionButton(QStringLiteral("Edit"), QStringLiteral("Edit"), AppColors::blue(), box);
    edit->setObjectName(QStringLiteral("editItemButton"));
    connect(edit, &QToolButton::clicked, this, [this, item] { showItemPopup(item); });
    auto* remove = rowActionButton(QStringLiteral("Delete"), QStringLiteral("Delete"), AppColors::redAccent(), box);
    remove->setObjectName(QStringLiteral("deleteItemButton"));
    connect(remove, &QToolButton::clicked, this, [this, item] { confirmDelete(item); });
    auto* adjust = rowActionButton(QStringLiteral("Adjust"), QStringLiteral("Adjust Stock"), QColor(0xEF, 0x6C, 0x00), box);
    adjust->setObjectName(QStringLiteral("adjustStockButton"));
    connect(adjust, &QToolButton::clicked, this, [this, item] { showStockAdjustmentDialog(item); });
    row->addWidget(edit);
    row->addWidget(remove);
    row->addWidget(adjust);
    return box;
}

// Sets footer, buttons and progress bar from state_ alone, so it can be called at any time. Both
// buttons are off during a load, which prevents a second page request before the first is
// answered.
void ItemScreen::showPaging() {
    footer_->setText(state_.footerText());
    const bool idle = !state_.loading();
    prev_->setEnabled(idle && state_.pageIndex() > 0);
    // pageIndex() counts from 0. With three pages, index 1 gives 2 < 3 and Next is on; index 2
    // gives 3 < 3 and it is off. With no pages at all it is off too.
    next_->setEnabled(idle && state_.pageIndex() + 1 < state_.pageCount());
    // During the first load the other stack page shows its own spinner, so this bar stays hidden.
    busy_->setVisible(!idle && !initialLoading_);
}

// A new search begins at the first page, because the old page number belongs to a different set of
// results.
void ItemScreen::onSearchSettled() { load(state_.firstPage(search_->text().toStdString())); }

// Opens the form for a new item when none is given, else for editing that one. The categories are
// handed over as they stand now. The returned pointer is valid only while the dialog is open, as
// it deletes itself on closing.
ItemFormDialog* ItemScreen::showItemPopup(std::optional<Item> item) {
    auto* dialog = new ItemFormDialog(company_, categories_, std::move(item), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A new or edited item may sort anywhere: the list starts again from its first page.
    connect(dialog, &ItemFormDialog::saved, this, [this] { refreshItems(true); });
    // A restored item does not send the user back to the start; the page shown is simply read
    // again.
    connect(dialog, &ItemFormDialog::restored, this, [this] { refreshItems(false); });
    // open() returns at once, so the result arrives through the signals connected above and not
    // through a return value.
    dialog->open();
    return dialog;
}

// Opens the adjustment dialog for one item. Only the stock is adjusted, so the present page is
// read again and the user keeps the place in the list. The dialog deletes itself on closing, so
// the returned pointer must not be kept.
StockAdjustmentDialog* ItemScreen::showStockAdjustmentDialog(const Item& item) {
    auto* dialog = new StockAdjustmentDialog(company_, item, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &StockAdjustmentDialog::adjusted, this, [this] {
        refreshItems(false);
        SnackBar::show(this, QStringLiteral("Stock Adjusted Successfully"), SnackBar::success());
    });
    dialog->open();
    return dialog;
}

// Only asks the question. The deletion itself is a separate method and runs without a further
// prompt, so any other caller has to ask first.
void ItemScreen::confirmDelete(const Item& item) {
    if (!Common::showConfirmDialog(this, QStringLiteral("Delete Item"),
                                   QStringLiteral("Are you sure you want to delete ") +
                                       QString::fromStdString(item.itemName) + QStringLiteral("?"))) {
        return;
    }
    deleteItem(item);
}

// Deletes on a worker that gets copies of the two ids. After a success the list starts again from
// its first page, since the page shown may have lost its only row. After a failure the table stays
// unchanged and the reason is shown.
void ItemScreen::deleteItem(const Item& item) {
    AsyncTask::run(
        this, [id = item.itemId, companyId = company_.companyId] { ItemRepo::deleteItem(id, companyId); },
        [this] { refreshItems(true); },
        [this](const QString& error) {
            AppLogger::e("Item delete failed", kItemScreenCaller, error.toStdString());
            SnackBar::show(this, QStringLiteral("Item delete failed: ") + error, SnackBar::failure(), 4000);
        });
}

void ItemScreen::showAddCategory() {
    // "ITEM" is the same type that load() passes to getCategories(); the two must agree for a
    // category added here to be found by the next reload().
    Common::showCategoryDialog(categories_, QStringLiteral("ITEM"), company_.companyId, this, false,
                               QStringLiteral("Item Category"));
}

}  // namespace qv
