#include "app/common/PagedLoader.h"

#include "app/common/AsyncTask.h"

#include <QScrollBar>
#include <QTimer>

namespace qv {

PagedLoader::PagedLoader(int pageSize, QObject* parent) : QObject(parent), paging_(pageSize) {}

void PagedLoader::setFetch(Fetch fetch) { fetch_ = std::move(fetch); }

void PagedLoader::attach(QScrollBar* bar) {
    bar_ = bar;
    connect(bar, &QScrollBar::valueChanged, this, [this] { loadIfNearEnd(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { loadIfNearEnd(); });
}

void PagedLoader::reload() {
    const std::optional<PagingState::Request> request = paging_.reload();
    if (!request) return;  // runs once the page loading now has come back
    rows_.clear();
    emit changed();
    start(*request);
}

void PagedLoader::loadMore() {
    if (!fetch_) return;
    if (const std::optional<PagingState::Request> request = paging_.loadMore()) {
        emit changed();
        start(*request);
    }
}

void PagedLoader::clear() {
    fetch_ = nullptr;
    rows_.clear();
    paging_.reset();
    emit changed();
}

void PagedLoader::start(const PagingState::Request& request) {
    if (!fetch_) {
        paging_.fail(request);
        return;
    }
    Fetch fetch = fetch_;
    const std::int64_t offset = request.offset;
    AsyncTask::run(
        this, [fetch, offset] { return fetch(offset); },
        [this, request](std::vector<Json> rows) { arrived(request, std::move(rows)); },
        [this, request](const QString& error) {
            paging_.fail(request);
            emit changed();
            emit failed(error);
            // A failed page is asked for again when the user scrolls or reloads, not at once: a
            // page that cannot be read would otherwise be asked for without end.
            if (paging_.takePendingReload()) reload();
        });
}

void PagedLoader::arrived(const PagingState::Request& request, std::vector<Json> rows) {
    const std::int64_t count = std::int64_t(rows.size());
    if (paging_.accept(request, count)) {
        for (Json& row : rows) rows_.push_back(std::move(row));
        emit changed();
        if (request.offset == 0) emit firstPageLoaded();
    }
    afterLoad();
}

void PagedLoader::afterLoad() {
    if (paging_.takePendingReload()) {
        reload();
        return;
    }
    // The view lays out the new rows first; only then does the scroll range tell whether the list
    // can scroll yet.
    QTimer::singleShot(0, this, [this] { loadIfNearEnd(); });
}

void PagedLoader::loadIfNearEnd() {
    if (!bar_ || paging_.loading() || !paging_.hasMore() || !fetch_) return;
    if (PagingState::nearEnd(bar_->value(), bar_->maximum())) loadMore();
}

}  // namespace qv
