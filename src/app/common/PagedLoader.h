#pragma once

#include "base/Json.h"
#include "services/lists/PageFetch.h"
#include "services/lists/PagingState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QScrollBar;

namespace qv {

// One paged list fed from the core on a worker: keeps loading pages while more rows exist and the
// attached list cannot scroll yet or is scrolled near its end; a reload asked for during a load
// runs after it and the stale page is dropped.
class PagedLoader : public QObject {
    Q_OBJECT
public:
    // Runs on a worker: the page starting at `offset`. It must own everything it reads.
    using Fetch = PageFetch;

    PagedLoader(int pageSize, QObject* parent = nullptr);

    // The query of the next reload (and of the pages after it).
    void setFetch(Fetch fetch);
    // Pages load when this scroll bar nears its end, and whenever its range changes.
    void attach(QScrollBar* bar);

    // Starts a fresh list (after the running load, when one runs).
    void reload();
    // Loads the next page when more rows exist and nothing is loading.
    void loadMore();
    // Empties the list and forgets its query (a page still loading is dropped).
    void clear();

    const std::vector<Json>& rows() const { return rows_; }
    bool loading() const { return paging_.loading(); }
    bool loadingFirst() const { return paging_.loadingFirst(); }
    bool hasMore() const { return paging_.hasMore(); }

signals:
    // Rows or loading flags changed.
    void changed();
    // The first page of a fresh list arrived.
    void firstPageLoaded();
    void failed(const QString& error);

private:
    void start(const PagingState::Request& request);
    void arrived(const PagingState::Request& request, std::vector<Json> rows);
    void afterLoad();
    void loadIfNearEnd();

    PagingState paging_;
    Fetch fetch_;
    std::vector<Json> rows_;
    QPointer<QScrollBar> bar_;
};

}  // namespace qv
