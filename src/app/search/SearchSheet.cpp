/*
 * Draws the search field and swaps the area below it between a busy bar, the result rows and an
 * error. Each change of the text asks PickListState for a numbered query and passes it to the
 * subclass's search; the answer comes back through runQuery to showRows or showFailure. The
 * current row lives in PickListState, and the list's own selection merely follows it. Picks by
 * Enter or mouse go through pickCurrent, which calls the subclass's pickRow.
 */
#include "app/search/SearchSheet.h"

#include "app/common/AppColors.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <numeric>

namespace qv {

SearchSheet::SearchSheet(const Look& look, QWidget* parent) : QWidget(parent), weights_(look.weights) {
    setFixedHeight(kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);

    auto* title = new QLabel(look.title, this);
    QFont bold = title->font();
    bold.setPointSize(16);
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setPlaceholderText(look.hint);
    search_->setClearButtonEnabled(true);
    search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    // The field keeps the focus, so the keys that move through the rows have to be caught here
    // before the field handles them.
    search_->installEventFilter(this);
    connect(search_, &QLineEdit::textChanged, this, &SearchSheet::onTextEdited);
    connect(search_, &QLineEdit::returnPressed, this, &SearchSheet::pickCurrent);
    layout->addWidget(search_);

    area_ = new QStackedWidget(this);
    busy_ = new QProgressBar(area_);
    // Equal minimum and maximum make the bar show endless activity instead of a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setMaximumWidth(240);
    auto* busyPage = new QWidget(area_);
    auto* busyLayout = new QVBoxLayout(busyPage);
    busyLayout->addWidget(busy_, 0, Qt::AlignCenter);
    // Must be the first page added, because showSearching selects it by index 0.
    area_->addWidget(busyPage);

    list_ = new QTreeWidget(area_);
    list_->setObjectName(QStringLiteral("searchResults"));
    list_->setColumnCount(static_cast<int>(look.headers.size()));
    list_->setHeaderLabels(look.headers);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setSectionsMovable(false);
    list_->header()->setStretchLastSection(true);
    list_->setStyleSheet(QStringLiteral("QTreeWidget::item { padding: 4px 0; }"));
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // The clicked row is stored first, because pickCurrent picks the row held in the state and
        // not the one the list highlights.
        state_.setCurrent(list_->indexOfTopLevelItem(item));
        pickCurrent();
    });
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        state_.setCurrent(list_->indexOfTopLevelItem(item));
        pickCurrent();
    });
    // The columns share the list's width by their weights whenever the list changes size.
    list_->viewport()->installEventFilter(this);
    area_->addWidget(list_);

    error_ = new QLabel(area_);
    error_->setObjectName(QStringLiteral("searchError"));
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::redAccent().name()));
    area_->addWidget(error_);
    layout->addWidget(area_, 1);

    // Giving the sheet the focus puts it in the search field, so typing works at once.
    setFocusProxy(search_);
}

QString SearchSheet::errorText() const { return area_->currentWidget() == error_ ? error_->text() : QString(); }

void SearchSheet::start() { search(state_.search(search_->text().toStdString())); }

void SearchSheet::seed(const QString& typed) {
    if (typed.isEmpty()) return;
    // Changing the text fires textChanged, which starts a new query and makes the one sent by
    // start stale.
    search_->setText(typed);
    keepSeedUnselected_ = true;
}

void SearchSheet::onTextEdited(const QString& text) { search(state_.search(text.toStdString())); }

void SearchSheet::pickCurrent() {
    // While a query runs the shown rows are about to change: Enter waits for them.
    if (state_.searching() || state_.current() < 0) return;
    pickRow(state_.current());
}

void SearchSheet::showSearching() { area_->setCurrentIndex(0); }

void SearchSheet::showRows(const std::vector<QStringList>& cells) {
    // Clearing also deletes the old items, so no pointer to a row may be kept across answers.
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(cells.size()));
    for (const QStringList& row : cells) {
        auto* item = new QTreeWidgetItem(row);
        // The tooltip gives the full text where a column is too narrow for it.
        for (int c = 0; c < row.size(); ++c) item->setToolTip(c, row.at(c));
        items.append(item);
    }
    list_->addTopLevelItems(items);
    area_->setCurrentWidget(list_);
    // The state has accepted the answer before this runs, so its current row is 0, or -1 for an
    // empty answer.
    showCurrent();
}

void SearchSheet::showFailure(const QString& error) {
    // The state has already set its current row to -1, so Enter picks nothing while the error
    // shows.
    list_->clear();
    error_->setText(error);
    area_->setCurrentWidget(error_);
}

void SearchSheet::showCurrent() {
    QTreeWidgetItem* item = state_.current() >= 0 ? list_->topLevelItem(state_.current()) : nullptr;
    // A null item clears the list's current row when there is nothing to pick.
    list_->setCurrentItem(item);
    if (item != nullptr) list_->scrollToItem(item);
}

bool SearchSheet::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on the field before the list is created, so events can arrive while
    // list_ is still null.
    if (list_ != nullptr && watched == list_->viewport() && event->type() == QEvent::Resize) fitColumns();
    if (watched == search_ && event->type() == QEvent::FocusIn && keepSeedUnselected_) {
        // The field takes its focus as usual, then the cursor goes behind the seeded text.
        keepSeedUnselected_ = false;
        // Calling event directly skips the event filters, so this does not come back here;
        // returning true below then stops the field from getting the same event twice.
        search_->event(event);
        search_->deselect();
        search_->end(false);
        return true;
    }
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int pageRows = 10;
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Down: state_.move(1); break;
            case Qt::Key_Up: state_.move(-1); break;
            case Qt::Key_PageDown: state_.move(pageRows); break;
            case Qt::Key_PageUp: state_.move(-pageRows); break;
            // Other keys go on to the field, so letters, Left, Right and Enter keep their usual
            // effect.
            default: return QWidget::eventFilter(watched, event);
        }
        showCurrent();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchSheet::fitColumns() {
    const int total = std::accumulate(weights_.begin(), weights_.end(), 0);
    // Without weights there is nothing to share out, and the division below would be by zero.
    if (total <= 0) return;
    const int width = list_->viewport()->width();
    // The last column is left out because the header stretches it over what remains. With weights
    // 3, 2, 3 and a width of 800, the first two get 300 and 200, which leaves 300.
    for (int c = 0; c + 1 < static_cast<int>(weights_.size()); ++c) {
        list_->header()->resizeSection(c, width * weights_[static_cast<std::size_t>(c)] / total);
    }
}

}  // namespace qv
