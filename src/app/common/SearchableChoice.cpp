/*
 * A button opens a popup with a search box above a list, and fillList() rebuilds that list from
 * the stored entries whenever the search text changes. A click, an activated item or Enter ends in
 * choose(), which closes the popup and emits chosen(). The button text does not change by itself:
 * the owner answers the signal with setCurrent(). The popup and its two inner widgets exist only
 * while it is open, so their pointers are null otherwise.
 */
#include "app/common/SearchableChoice.h"

#include "app/common/CategoryList.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace qv {

SearchableChoice::SearchableChoice(const QString& placeholder, const QString& searchHint, QWidget* parent)
    : QPushButton(parent), placeholder_(placeholder), searchHint_(searchHint) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(placeholder);
    // As tall as a text field, so that it lines up with the fields beside it.
    QLineEdit probe;
    // The probe is never shown; it only lends its preferred height.
    setFixedHeight(probe.sizeHint().height());
    connect(this, &QPushButton::clicked, this, &SearchableChoice::openList);
    showCurrent();
}

void SearchableChoice::setEntries(const QStringList& entries) {
    entries_ = entries;
    // An open list is refilled at once, still filtered by the text in its search box.
    if (popup_ != nullptr) fillList();
}

void SearchableChoice::setCurrent(const QString& entry) {
    current_ = entry;
    showCurrent();
}

void SearchableChoice::choose(const QString& entry) {
    // Closing also schedules the popup for deletion because of WA_DeleteOnClose. The callers pass
    // a copy of the item's text, so the entry outlives the list.
    if (popup_ != nullptr) popup_->close();
    emit chosen(entry);
}

void SearchableChoice::showCurrent() {
    const bool none = current_.isEmpty();
    setText((none ? placeholder_ : current_) + QStringLiteral("  \u25BE"));
    setToolTip(placeholder_);
    setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; border: 1px solid #bdbdbd;"
                                 " border-radius: 4px; background: palette(base); color: %1; }"
                                 " QPushButton:focus { border: 2px solid #1976d2; }")
                      .arg(none ? QStringLiteral("#9e9e9e") : QStringLiteral("#212121")));
}

void SearchableChoice::openList() {
    if (popup_ != nullptr) return;
    // With the popup flag it is a window of its own that closes on a click outside, although this
    // button still owns it.
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName(QStringLiteral("searchableChoicePopup"));
    popup_->setAttribute(Qt::WA_DeleteOnClose);
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(6, 6, 6, 6);
    search_ = new QLineEdit(popup_);
    search_->setPlaceholderText(searchHint_);
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);
    list_ = new QListWidget(popup_);
    layout->addWidget(list_);
    connect(search_, &QLineEdit::textChanged, this, &SearchableChoice::fillList);
    // Enter in the search box takes the highlighted entry; Down moves into the list.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (QListWidgetItem* item = list_->currentItem()) choose(item->text());
    });
    // Lets eventFilter() see the arrow keys before the search box does.
    search_->installEventFilter(this);
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(item->text()); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(item->text()); });
    // The search goes with the list.
    connect(popup_, &QObject::destroyed, this, [this] {
        popup_ = nullptr;
        search_ = nullptr;
        list_ = nullptr;
    });
    // The search box and list must both exist by now, as fillList() uses them.
    fillList();
    popup_->resize(std::max(width(), 220), 300);
    // A popup window is placed in screen coordinates, so the button's lower left corner is
    // converted first.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    search_->setFocus();
}

bool SearchableChoice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && list_ != nullptr && list_->count() > 0) {
            list_->setFocus();
            // Only the focus moves on this press; the highlighted row stays, and the next arrow
            // key moves it.
            return false;
        }
    }
    return QPushButton::eventFilter(watched, event);
}

void SearchableChoice::fillList() {
    list_->clear();
    list_->addItems(CategoryList::applySearch(entries_, search_->text()));
    const auto matches = list_->findItems(current_, Qt::MatchExactly);
    // The current entry is highlighted when it passes the search, otherwise the first row. With no
    // rows nothing is highlighted, and Enter then picks nothing.
    list_->setCurrentRow(matches.isEmpty() ? 0 : list_->row(matches.front()));
}

}  // namespace qv
