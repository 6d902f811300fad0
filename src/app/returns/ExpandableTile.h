#pragma once

#include <QString>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace qv {

// A titled group that opens and closes on a click of its title, showing or hiding what it holds.
class ExpandableTile : public QWidget {
    Q_OBJECT
public:
    ExpandableTile(const QString& title, bool bold, bool expanded, QWidget* parent = nullptr);

    QString title() const;
    bool isExpanded() const;
    void setExpanded(bool expanded);
    // Where the tile's children go.
    QVBoxLayout* children() const { return children_; }

private:
    QToolButton* header_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* children_ = nullptr;
};

}  // namespace qv
