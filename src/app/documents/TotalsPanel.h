#pragma once

#include <QWidget>

#include "app/documents/TotalsRows.h"

#include <cstdint>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace qv {

// The totals of a document editor: the amount rows, the round-off link and row, the total to pay
// and the amount in words.
class TotalsPanel : public QWidget {
    Q_OBJECT
public:
    struct Content {
        std::vector<TotalsRows::Row> rows;
        bool roundOffLink = false;  // the switch can be flipped
        bool roundOffEnabled = false;
        bool roundOffRow = false;
        std::int64_t roundOffPaise = 0;
        std::int64_t totalPaise = 0;
        bool words = false;
    };

    explicit TotalsPanel(QWidget* parent = nullptr);

    void show(const Content& content);
    QLabel* roundOffLink() const { return link_; }
    // The amount shown in the row with that label; empty when the row is not shown.
    QString amountOf(const QString& label) const;

signals:
    void roundOffToggled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* rows_ = nullptr;
    QLabel* link_ = nullptr;
    QVBoxLayout* after_ = nullptr;
    QLabel* words_ = nullptr;
};

}  // namespace qv
