/*
 * Builds one focusable card of a document list and turns clicks and keys on it into menus, signals
 * and a callback. The constructor lays out the fixed content once; the owner then adds menu
 * entries, status entries and the activation. The status menu is created with the first status
 * entry, and both the chip and the S key depend on it. Focus changes redraw the border through
 * restyle.
 */
#include "app/documents/DocumentCard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

QLabel* documentCardChip(const DocumentCard::Chip& chip, const QString& name, QWidget* parent) {
    auto* label = new QLabel(chip.text, parent);
    label->setObjectName(name);
    label->setToolTip(chip.tooltip);
    label->setStyleSheet(DocumentCard::chipStyle(chip.fill));
    return label;
}

QToolButton* documentCardIcon(QStyle::StandardPixmap icon, const QString& tip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

DocumentCard::DocumentCard(const Content& content, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("documentCard"));
    // Takes focus by Tab and by click, which keyPressEvent and the focus border depend on.
    setFocusPolicy(Qt::StrongFocus);
    // As tall as its lines need, however many cards share the list: the list scrolls instead.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(content.title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 8, 10);

    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    auto* title = new QLabel(content.title, this);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    title->setFont(bold);
    left->addWidget(title);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    auto* date = new QLabel(content.date, this);
    date->setObjectName(QStringLiteral("cardDate"));
    chips->addWidget(date);
    // A document without a status (a challan) shows none.
    if (!content.status.text.isEmpty()) {
        statusChip_ = documentCardChip(content.status, QStringLiteral("statusChip"), this);
        chips->addWidget(statusChip_);
    }
    // No pointer to this chip is kept, because only the status chip gets a menu.
    if (content.payment) chips->addWidget(documentCardChip(*content.payment, QStringLiteral("paymentChip"), this));
    chips->addStretch(1);
    left->addLayout(chips);

    auto* total = new QLabel(content.total, this);
    total->setObjectName(QStringLiteral("cardTotal"));
    QFont totalFont = total->font();
    totalFont.setBold(true);
    total->setFont(totalFont);
    left->addWidget(total);
    // The stretch gives the text column the spare width and so pushes the buttons to the right
    // edge.
    row->addLayout(left, 1);

    if (content.pdfButtons) {
        auto* download = documentCardIcon(QStyle::SP_DialogSaveButton, QStringLiteral("Download PDF"),
                                          QStringLiteral("downloadButton"), this);
        // Signal joined to signal: the card only passes the click on, and the owner decides what
        // downloading means.
        connect(download, &QToolButton::clicked, this, &DocumentCard::downloadClicked);
        row->addWidget(download, 0, Qt::AlignVCenter);
        auto* print = documentCardIcon(QStyle::SP_FileDialogDetailedView, QStringLiteral("Print"),
                                       QStringLiteral("printButton"), this);
        connect(print, &QToolButton::clicked, this, &DocumentCard::printClicked);
        row->addWidget(print, 0, Qt::AlignVCenter);
    }
    more_ = new QToolButton(this);
    more_->setObjectName(QStringLiteral("moreOptions"));
    more_->setText(QStringLiteral("⋮"));
    more_->setToolTip(QStringLiteral("More Options"));
    more_->setAutoRaise(true);
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setCursor(Qt::PointingHandCursor);
    QFont moreFont = more_->font();
    moreFont.setPointSizeF(moreFont.pointSizeF() * 1.5);
    moreFont.setBold(true);
    more_->setFont(moreFont);
    // Hides the arrow Qt draws on a button with a menu, since the dots already stand for it.
    more_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // setMenu does not take ownership, so the button is made the parent to have the menu deleted
    // with it.
    menu_ = new QMenu(more_);
    more_->setMenu(menu_);
    row->addWidget(more_, 0, Qt::AlignVCenter);
    restyle(false);
}

// The colour is written as "#RRGGBB", so an alpha value in the fill is dropped and the chip is
// drawn opaque.
QString DocumentCard::chipStyle(const QColor& fill) {
    return QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 2px 9px; font-weight: 600;")
        .arg(fill.name());
}

void DocumentCard::addMenuEntry(const QString& text, bool enabled, std::function<void()> action) {
    QAction* entry = menu_->addAction(text);
    entry->setEnabled(enabled);
    // The action of a disabled entry is not kept, so enabling that entry later would not make it
    // work.
    if (enabled) connect(entry, &QAction::triggered, this, [action = std::move(action)] { action(); });
}

void DocumentCard::addStatusEntry(const QString& status, std::function<void()> action) {
    // Without a status text the constructor made no chip, and the entry is dropped. A status menu
    // therefore implies a status chip, which keyPressEvent relies on.
    if (statusChip_ == nullptr) return;
    if (statusMenu_ == nullptr) {
        statusMenu_ = new QMenu(this);
        statusMenu_->setObjectName(QStringLiteral("statusMenu"));
        statusChip_->setCursor(Qt::PointingHandCursor);
        // The chip is a plain label without a click signal, so its mouse events are caught in
        // eventFilter.
        statusChip_->installEventFilter(this);
    }
    QAction* entry = statusMenu_->addAction(status);
    connect(entry, &QAction::triggered, this, [action = std::move(action)] { action(); });
}

bool DocumentCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusChip_ && statusMenu_ != nullptr && event->type() == QEvent::MouseButtonRelease) {
        // Opens at the chip's lower left corner. popup returns at once, and the chosen entry runs
        // its action later.
        statusMenu_->popup(statusChip_->mapToGlobal(QPoint(0, statusChip_->height())));
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void DocumentCard::keyPressEvent(QKeyEvent* event) {
    // On a card without status entries S falls through to the switch and is passed on like other
    // unused keys.
    if (event->key() == Qt::Key_S && statusMenu_ != nullptr) {
        statusMenu_->popup(statusChip_->mapToGlobal(QPoint(0, statusChip_->height())));
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (activate_) activate_();
        return;
    case Qt::Key_Menu:
    case Qt::Key_Space:
        // showMenu returns only after the menu has closed, with the chosen action possibly run by
        // then, so no code that needs the card should follow it.
        more_->showMenu();
        return;
    default:
        // The base class leaves the key unaccepted, so it travels on to the parent widget.
        QFrame::keyPressEvent(event);
    }
}

void DocumentCard::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler still runs on this card afterwards, so the action must not delete the card
    // directly; deleteLater is fine.
    if (activate_) activate_();
    QFrame::mouseDoubleClickEvent(event);
}

void DocumentCard::focusInEvent(QFocusEvent* event) {
    restyle(true);
    QFrame::focusInEvent(event);
}

void DocumentCard::focusOutEvent(QFocusEvent* event) {
    restyle(false);
    QFrame::focusOutEvent(event);
}

void DocumentCard::restyle(bool focused) {
    // A QLabel is a QFrame too, so without the object name in the selector the labels inside would
    // get the border as well. The name must match the one set in the constructor.
    setStyleSheet(QStringLiteral("QFrame#documentCard { background: palette(base); border-radius: 8px; border: %1; }")
                      .arg(focused ? QStringLiteral("2px solid #1976D2") : QStringLiteral("1px solid #e0e0e0")));
}

}  // namespace qv
