/*
 * Builds the common layout of an account page from top to bottom: optional bar, program name,
 * scrolling middle with the card, footer. The constructor leaves the card and footer layouts
 * empty, and derived pages fill them through card(), footer() and addCardTitle(). The bar's arrow
 * and the Escape key both lead to goBack(), which asks the enclosing MainWindow to pop a page.
 */
#include "app/accounts/AccountPage.h"

#include "app/MainWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

AccountPage::AccountPage(const QString& barTitle, QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
    setPalette(grey);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // An empty title leaves out the Escape shortcut along with the bar, so a page such as the
    // login page gets no way back from here.
    if (!barTitle.isEmpty()) {
        auto* bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("accountBar"));
        bar->setStyleSheet(QStringLiteral("QFrame#accountBar { background: #00897b; } QLabel, QToolButton { color: white; }"));
        auto* row = new QHBoxLayout(bar);
        auto* back = new QToolButton(bar);
        back->setObjectName(QStringLiteral("backButton"));
        back->setToolTip(QStringLiteral("Back"));
        back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
        back->setAutoRaise(true);
        connect(back, &QToolButton::clicked, this, &AccountPage::goBack);
        row->addWidget(back);
        auto* title = new QLabel(barTitle, bar);
        QFont f = title->font();
        f.setPointSizeF(f.pointSizeF() * 1.3);
        title->setFont(f);
        row->addWidget(title, 1);
        outer->addWidget(bar);
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &AccountPage::goBack);
    }
    auto* brand = new QLabel(QStringLiteral("Quorvane"), this);
    QFont bf = brand->font();
    bf.setBold(true);
    bf.setPointSizeF(bf.pointSizeF() * 1.6);
    brand->setFont(bf);
    brand->setStyleSheet(QStringLiteral("color: #00897b; padding: 12px 20px;"));
    outer->addWidget(brand, 0, Qt::AlignLeft);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* middle = new QWidget;
    middle->setAutoFillBackground(false);
    auto* centring = new QVBoxLayout(middle);
    // This stretch and its twin below the card keep it centred vertically while there is room; a
    // taller card scrolls instead.
    centring->addStretch();
    auto* cardFrame = new QFrame(middle);
    cardFrame->setObjectName(QStringLiteral("accountCard"));
    cardFrame->setFixedWidth(450);
    // QLabel is a QFrame too, so the rule names the card's object; a bare QFrame selector would
    // also style the labels inside it.
    cardFrame->setStyleSheet(QStringLiteral("QFrame#accountCard { background: palette(base); border-radius: 8px; }"));
    card_ = new QVBoxLayout(cardFrame);
    // Side margins of 28 leave 450 - 56 = 394 for the form.
    card_->setContentsMargins(28, 24, 28, 24);
    card_->setSpacing(10);
    centring->addWidget(cardFrame, 0, Qt::AlignHCenter);
    centring->addStretch();
    scroll->setWidget(middle);
    scroll->viewport()->setAutoFillBackground(false);
    middle->setObjectName(QStringLiteral("accountMiddle"));
    middle->setStyleSheet(QStringLiteral("QWidget#accountMiddle { background: transparent; }"));
    outer->addWidget(scroll, 1);
    // The footer sits outside the scroll area, so what a page adds here stays in view while the
    // form scrolls.
    footer_ = new QVBoxLayout;
    outer->addLayout(footer_);
}

void AccountPage::addCardTitle(const QString& title) {
    auto* label = new QLabel(title);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.6);
    label->setFont(f);
    card_->addWidget(label, 0, Qt::AlignHCenter);
}

void AccountPage::goBack() {
    // When no main window is found, the press does nothing.
    if (MainWindow* window = MainWindow::of(this)) window->popPage();
}

}  // namespace qv
