#pragma once

#include "app/common/AsyncTask.h"
#include "app/search/PickListState.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QTreeWidget;

namespace qv {

// The frame of a pick list that narrows as the user types: a title, a search field and the rows
// of the latest query. Keyboard first: the field keeps the focus, Up/Down (and Page Up/Down) move
// through the rows, Enter picks the current row, a click picks the clicked one. The sheet never
// closes itself; what a pick does is the caller's.
class SearchSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 500;

    QLineEdit* searchField() const { return search_; }
    QTreeWidget* list() const { return list_; }
    const PickListState& state() const { return state_; }
    // The error of a failed query, empty otherwise.
    QString errorText() const;
    // Starts the search with what was typed before the sheet opened; the cursor follows it.
    void seed(const QString& typed);

protected:
    struct Look {
        QString title;
        QString hint;
        QStringList headers;
        std::vector<int> weights;  // relative column widths
    };

    SearchSheet(const Look& look, QWidget* parent);

    // Runs the first query (with the empty text); the subclass calls it once it can answer `search`.
    void start();
    // Starts `query` through `runQuery`.
    virtual void search(const PickListState::Query& query) = 0;
    // The user picked row `row` of the rows last shown.
    virtual void pickRow(int row) = 0;

    // Runs `fetch` on a worker; when its answer is still the latest, it replaces `rows` and the
    // list shows `cellsOf` of each row.
    template <typename Row, typename Fetch, typename Cells>
    void runQuery(const PickListState::Query& query, Fetch fetch, std::vector<Row>& rows, Cells cellsOf) {
        showSearching();
        const std::uint64_t generation = query.generation;
        AsyncTask::run(
            this, std::move(fetch),
            [this, generation, &rows, cellsOf](std::vector<Row> found) {
                if (!state_.accept(generation, static_cast<int>(found.size()))) return;
                rows = std::move(found);
                std::vector<QStringList> cells;
                cells.reserve(rows.size());
                for (const Row& row : rows) cells.push_back(cellsOf(row));
                showRows(cells);
            },
            [this, generation](const QString& error) {
                if (state_.fail(generation, error.toStdString())) showFailure(error);
            });
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextEdited(const QString& text);
    void pickCurrent();
    void showSearching();
    void showRows(const std::vector<QStringList>& cells);
    void showFailure(const QString& error);
    void showCurrent();
    void fitColumns();

    std::vector<int> weights_;
    PickListState state_;
    QLineEdit* search_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* error_ = nullptr;
    // The sheet's first focus may select the whole field; the seeded letter must not be typed over.
    bool keepSeedUnselected_ = false;
};

}  // namespace qv
