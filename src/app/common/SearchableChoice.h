#pragma once

#include <QPushButton>
#include <QStringList>

class QFrame;
class QLineEdit;
class QListWidget;

namespace qv {

// A drop-down whose list opens with a search box on top: typing keeps the entries that contain
// the text in any letter case, and the search is gone when the list closes. Shows the chosen
// entry, or its placeholder in grey while nothing is chosen.
class SearchableChoice : public QPushButton {
    Q_OBJECT
public:
    SearchableChoice(const QString& placeholder, const QString& searchHint, QWidget* parent = nullptr);

    void setEntries(const QStringList& entries);
    const QStringList& entries() const { return entries_; }
    // Shows `entry` as chosen without telling anyone (the caller decided it).
    void setCurrent(const QString& entry);
    const QString& current() const { return current_; }

    // Picks `entry` as a click in the list would.
    void choose(const QString& entry);
    // The open list (tests); nullptr while closed.
    QFrame* popup() const { return popup_; }
    QLineEdit* popupSearch() const { return search_; }
    QListWidget* popupList() const { return list_; }

signals:
    void chosen(const QString& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString placeholder_;
    QString searchHint_;
    QStringList entries_;
    QString current_;
    QFrame* popup_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;

    void openList();
    void fillList();
    void showCurrent();
};

}  // namespace qv
