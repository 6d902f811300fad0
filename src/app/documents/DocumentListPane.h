#pragma once

#include "app/common/PagedLoader.h"
#include "base/Json.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace qv {

// The body shared by the document lists: a search field with the add button beside it, and the
// documents as cards, paged newest first while the user scrolls, or the result of the search
// typed. The owning screen says what a page and a search are and how a card looks.
class DocumentListPane : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString searchHint;
        QString addLabel;
        QString emptyText;  // the list has no document at all
        QString endText;    // after the last page
    };
    // A settled search text's query, read on a worker: page by page while the result is scrolled,
    // or, for a list whose search is not paged, its whole result as one page.
    struct Search {
        Search(PagedLoader::Fetch pages) : pages(std::move(pages)) {}  // NOLINT: either query is a search
        Search(std::function<std::vector<Json>()> whole);               // NOLINT
        PagedLoader::Fetch pages;
    };
    // The query of a settled search text, or nothing to show every loaded row.
    using Searcher = std::function<std::optional<Search>(const QString& text)>;
    using CardMaker = std::function<QWidget*(const Json& row, QWidget* parent)>;

    DocumentListPane(const Texts& texts, int pageSize, int debounceMs, QWidget* parent = nullptr);

    void setCardMaker(CardMaker maker) { makeCard_ = std::move(maker); }
    void setSearcher(Searcher searcher) { searcher_ = std::move(searcher); }
    // Starts the list afresh with these pages (after a delete, a year change).
    void reload(PagedLoader::Fetch pages);

    QLineEdit* searchField() const { return search_; }
    QPushButton* addButton() const { return add_; }
    // The cards shown now (the pages loaded, or the search result), top first.
    QList<QWidget*> cards() const;
    bool searching() const;
    bool loading() const { return loader_->loading(); }
    // More rows may follow those of the list shown (the pages, or the search result).
    bool hasMore() const { return (searching() ? searchLoader_ : loader_)->hasMore(); }
    std::int64_t loadedCount() const { return std::int64_t(loader_->rows().size()); }

signals:
    void addClicked();
    // A page or a search could not be read; `what` says which.
    void failed(const QString& what, const QString& error);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* cardArea(QVBoxLayout*& column, QWidget*& body);
    void onPagesChanged();
    void onSearchSettled();
    void onSearchRowsChanged();
    // Adds a card for each row past those `cards` show (or starts again when the rows shrank).
    void syncCards(const std::vector<Json>& rows, QList<QWidget*>& cards, QVBoxLayout* column, QWidget* body);
    void showPages();
    void updateEnd();
    void showFirstLoadFailure(const QString& error);
    void focusCard(int index);

    Texts texts_;
    PagedLoader* loader_ = nullptr;
    PagedLoader* searchLoader_ = nullptr;
    QTimer* debounce_ = nullptr;
    CardMaker makeCard_;
    Searcher searcher_;
    bool firstLoadDone_ = false;

    QLineEdit* search_ = nullptr;
    QPushButton* add_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QProgressBar* firstBusy_ = nullptr;
    QLabel* loadError_ = nullptr;
    QScrollArea* pagedArea_ = nullptr;
    QVBoxLayout* pagedColumn_ = nullptr;
    QWidget* pagedBody_ = nullptr;
    QProgressBar* moreBusy_ = nullptr;
    QLabel* endLabel_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    QScrollArea* searchArea_ = nullptr;
    QVBoxLayout* searchColumn_ = nullptr;
    QWidget* searchBody_ = nullptr;
    QLabel* searchEmpty_ = nullptr;
    QList<QWidget*> pagedCards_;
    QList<QWidget*> searchCards_;
};

}  // namespace qv
