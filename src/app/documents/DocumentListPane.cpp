/*
 * Shows rows of documents as cards in a stack of three pages: the first load, the paged list and a
 * search result. Two PagedLoaders supply the rows, one for the list and one for searches, and
 * their signals drive everything: changed rows become cards, a first page brings its stack page
 * forward, and a failure is passed on as a signal. Typing restarts a timer, and once it runs out
 * the searcher decides between a query and a return to the paged list. The visible stack page is
 * the shared state that tells the other methods which set of cards counts as shown.
 */
#include "app/documents/DocumentListPane.h"

#include "app/common/AppColors.h"
#include "app/common/CustomButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

// Indexes into pages_. The constructor inserts the pages in this same order, because
// QStackedWidget appends a page whose index is past its count.
constexpr int kListFirstLoadPage = 0;
constexpr int kListPagedPage = 1;
constexpr int kListSearchPage = 2;

QProgressBar* documentListBusy(QWidget* parent, int width) {
    auto* busy = new QProgressBar(parent);
    // An equal minimum and maximum of 0 makes Qt draw a moving busy indicator instead of a
    // percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumHeight(6);
    busy->setMaximumWidth(width);
    return busy;
}

QLabel* documentListGreyText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #757575; padding: 16px;"));
    return label;
}

// deleteLater keeps a card alive until control is back in the event loop, so a card whose own
// event led here is not destroyed under its handler. Until then the old cards are still in the
// layout, but the emptied list makes new cards go in from index 0, ahead of them.
void documentListClearCards(QList<QWidget*>& cards) {
    for (QWidget* card : cards) card->deleteLater();
    cards.clear();
}

}  // namespace

// Fits an unpaged query to the paged Fetch type. If the query returns 45 rows at offset 0, a later
// request at offset 45 gets an empty vector without running it again.
DocumentListPane::Search::Search(std::function<std::vector<Json>()> whole)
    : pages([whole = std::move(whole)](std::int64_t offset) {
          // Everything comes with the first page; the page after it is empty and ends the list.
          return offset == 0 ? whole() : std::vector<Json>{};
      }) {}

DocumentListPane::DocumentListPane(const Texts& texts, int pageSize, int debounceMs, QWidget* parent)
    : QWidget(parent), texts_(texts) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 0);

    auto* top = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("documentSearch"));
    search_->setPlaceholderText(texts.searchHint);
    search_->setClearButtonEnabled(true);
    search_->setMaximumWidth(450);
    search_->setMinimumWidth(280);
    search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    search_->installEventFilter(this);
    top->addWidget(search_, 1);
    top->addStretch(0);
    add_ = new CustomButton(texts.addLabel, AppColors::ui(), [this] { emit addClicked(); });
    add_->setObjectName(QStringLiteral("addButton"));
    add_->setToolTip(QStringLiteral("Ctrl+N"));
    top->addWidget(add_);
    layout->addLayout(top);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #e0e0e0;"));
    layout->addWidget(divider);

    // Must exist before cardArea() is called, which uses it as the parent. The first page inserted
    // becomes the current one, so the pane opens on the busy bar.
    pages_ = new QStackedWidget(this);
    auto* first = new QWidget(pages_);
    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->addStretch(1);
    firstBusy_ = documentListBusy(first, 240);
    firstLayout->addWidget(firstBusy_, 0, Qt::AlignCenter);
    loadError_ = new QLabel(first);
    loadError_->setObjectName(QStringLiteral("listLoadError"));
    loadError_->setStyleSheet(QStringLiteral("color: #C62828;"));
    loadError_->setWordWrap(true);
    loadError_->setAlignment(Qt::AlignCenter);
    loadError_->hide();
    firstLayout->addWidget(loadError_);
    firstLayout->addStretch(1);
    pages_->insertWidget(kListFirstLoadPage, first);

    pagedArea_ = cardArea(pagedColumn_, pagedBody_);
    pagedArea_->setObjectName(QStringLiteral("documentList"));
    moreBusy_ = documentListBusy(pagedBody_, 200);
    moreBusy_->hide();
    endLabel_ = documentListGreyText(texts.endText, pagedBody_);
    endLabel_->setObjectName(QStringLiteral("listEnd"));
    endLabel_->hide();
    emptyLabel_ = documentListGreyText(texts.emptyText, pagedBody_);
    emptyLabel_->setObjectName(QStringLiteral("listEmpty"));
    emptyLabel_->hide();
    pagedColumn_->addWidget(moreBusy_, 0, Qt::AlignCenter);
    pagedColumn_->addWidget(endLabel_);
    pagedColumn_->addWidget(emptyLabel_);
    // Takes up the spare height, so that a few cards stay at the top instead of spreading over the
    // area.
    pagedColumn_->addStretch(1);
    pages_->insertWidget(kListPagedPage, pagedArea_);

    searchArea_ = cardArea(searchColumn_, searchBody_);
    searchArea_->setObjectName(QStringLiteral("searchResult"));
    searchEmpty_ = documentListGreyText(texts.emptyText, searchBody_);
    searchEmpty_->hide();
    searchColumn_->addWidget(searchEmpty_);
    searchColumn_->addStretch(1);
    pages_->insertWidget(kListSearchPage, searchArea_);
    layout->addWidget(pages_, 1);

    loader_ = new PagedLoader(pageSize, this);
    loader_->attach(pagedArea_->verticalScrollBar());
    connect(loader_, &PagedLoader::changed, this, &DocumentListPane::onPagesChanged);
    connect(loader_, &PagedLoader::firstPageLoaded, this, [this] {
        // Set even while a search is on screen: the page is not switched under the user then, and
        // showPages() reads the flag later to pick the paged list.
        firstLoadDone_ = true;
        if (!searching()) pages_->setCurrentIndex(kListPagedPage);
    });
    connect(loader_, &PagedLoader::failed, this, [this](const QString& error) {
        // Only a failure before any first page has arrived is written into the pane. Later ones
        // leave the loaded cards in view and go out through the signal alone.
        if (!firstLoadDone_) showFirstLoadFailure(error);
        emit failed(QStringLiteral("load"), error);
    });
    searchLoader_ = new PagedLoader(pageSize, this);
    searchLoader_->attach(searchArea_->verticalScrollBar());
    connect(searchLoader_, &PagedLoader::changed, this, &DocumentListPane::onSearchRowsChanged);
    // The list shown stays until the search's first page is there to replace it.
    connect(searchLoader_, &PagedLoader::firstPageLoaded, this,
            [this] { pages_->setCurrentIndex(kListSearchPage); });
    connect(searchLoader_, &PagedLoader::failed, this,
            [this](const QString& error) { emit failed(QStringLiteral("search"), error); });

    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(debounceMs);
    connect(debounce_, &QTimer::timeout, this, &DocumentListPane::onSearchSettled);
    // start() on a running timer begins the wait again. With a debounce of 300 ms, changes at 0,
    // 100 and 200 ms lead to one search, at 500 ms.
    connect(search_, &QLineEdit::textChanged, this, [this] { debounce_->start(); });
    search_->setFocus();
}

QScrollArea* DocumentListPane::cardArea(QVBoxLayout*& column, QWidget*& body) {
    auto* area = new QScrollArea(pages_);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    body = new QWidget(area);
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 4, 8);
    column->setSpacing(8);
    area->setWidget(body);
    return area;
}

// The fetch is set first so that the restart reads from the new source. A search result on screen
// stays there, since only the paged loader is touched.
void DocumentListPane::reload(PagedLoader::Fetch pages) {
    loader_->setFetch(std::move(pages));
    loader_->reload();
}

void DocumentListPane::syncCards(const std::vector<Json>& rows, QList<QWidget*>& cards, QVBoxLayout* column,
                                 QWidget* body) {
    // Rows are matched to cards by count and position, not by content. With 20 cards and 45 rows,
    // cards 20 to 44 are added and the first 20 stay as they are; fewer rows than cards rebuilds
    // them all.
    if (std::size_t(cards.size()) > rows.size()) documentListClearCards(cards);
    for (std::size_t i = std::size_t(cards.size()); i < rows.size(); ++i) {
        // Without a card maker a blank widget stands in, so that card i still belongs to row i.
        QWidget* card = makeCard_ ? makeCard_(rows[i], body) : new QWidget(body);
        card->installEventFilter(this);
        // Cards go above the busy bar, the end texts and the closing stretch.
        column->insertWidget(cards.size(), card);
        cards.push_back(card);
    }
}

void DocumentListPane::onPagesChanged() {
    syncCards(loader_->rows(), pagedCards_, pagedColumn_, pagedBody_);
    updateEnd();
}

void DocumentListPane::onSearchRowsChanged() {
    syncCards(searchLoader_->rows(), searchCards_, searchColumn_, searchBody_);
    // Waits for loading to end, so the empty text does not show while a search is still running.
    searchEmpty_->setVisible(!searchLoader_->loading() && searchLoader_->rows().empty());
}

// At most one of the three shows. Loading with no rows yet shows none of them, and neither does an
// idle list that has more to fetch.
void DocumentListPane::updateEnd() {
    const bool empty = loader_->rows().empty();
    moreBusy_->setVisible(loader_->loading() && !empty);
    endLabel_->setVisible(!loader_->loading() && !loader_->hasMore() && !empty);
    emptyLabel_->setVisible(!loader_->loading() && empty);
}

void DocumentListPane::onSearchSettled() {
    // With no searcher set, any text leads back to the paged list.
    std::optional<Search> query = searcher_ ? searcher_(search_->text()) : std::nullopt;
    if (!query) {
        showPages();
        return;
    }
    // A search still loading is dropped when its page comes back: typing after it owns the list.
    searchLoader_->setFetch(std::move(query->pages));
    searchLoader_->reload();
}

void DocumentListPane::showPages() {
    searchLoader_->clear();
    // Clearing the search before the first page has arrived goes back to the busy bar or its
    // error, not to a paged list with nothing in it.
    pages_->setCurrentIndex(firstLoadDone_ ? kListPagedPage : kListFirstLoadPage);
}

// Goes by the visible page, not by the text typed. Until the first page of a first search arrives
// this is false, and cards() and hasMore() still describe the paged list.
bool DocumentListPane::searching() const { return pages_->currentIndex() == kListSearchPage; }

QList<QWidget*> DocumentListPane::cards() const { return searching() ? searchCards_ : pagedCards_; }

void DocumentListPane::showFirstLoadFailure(const QString& error) {
    firstBusy_->hide();
    loadError_->setText(error);
    loadError_->show();
}

void DocumentListPane::focusCard(int index) {
    const QList<QWidget*> shown = cards();
    // Moving up from card 0 gives -1, which means the search field. An index past the last card
    // changes nothing, so focus stays on that card.
    if (index < 0) {
        search_->setFocus();
        return;
    }
    if (index >= shown.size()) return;
    shown[index]->setFocus();
    (searching() ? searchArea_ : pagedArea_)->ensureWidgetVisible(shown[index]);
}

bool DocumentListPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Down && key != Qt::Key_Up) return QWidget::eventFilter(watched, event);
    // The arrows walk from the search field through the cards and back.
    if (watched == search_) {
        if (key == Qt::Key_Down) focusCard(0);
        // Down is consumed even when there is no card to go to; Up is left to the line edit.
        return key == Qt::Key_Down;
    }
    // The cast holds because this filter is installed only on the search field and on cards. A
    // card outside the list shown, such as one awaiting deletion, gives -1 and keeps its default
    // handling; otherwise Down would turn that -1 into card 0.
    const int index = int(cards().indexOf(static_cast<QWidget*>(watched)));
    if (index < 0) return QWidget::eventFilter(watched, event);
    focusCard(key == Qt::Key_Down ? index + 1 : index - 1);
    // Consumed at the ends of the list too, so the arrow key does not pass on to the scroll area
    // and scroll it as well.
    return true;
}

}  // namespace qv
