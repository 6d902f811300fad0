#include "app/shell/MenuBarLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qv {

MenuBarLayout::MenuBarLayout(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MenuBarLayout"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebarSlot_ = new QWidget(this);
    sidebarSlot_->setObjectName(QStringLiteral("sidebarSlot"));
    new QVBoxLayout(sidebarSlot_);
    sidebarSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(sidebarSlot_);
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("contentArea"));
    contentLayout_ = new QVBoxLayout(area);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    auto* busy = new QProgressBar(area);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(240);
    spinner_ = busy;
    contentLayout_->addWidget(spinner_, 0, Qt::AlignCenter);
    row->addWidget(area, 1);
}

MenuBarLayout* MenuBarLayout::of(QWidget* w) {
    for (QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        if (auto* layout = qobject_cast<MenuBarLayout*>(p)) return layout;
    }
    return nullptr;
}

void MenuBarLayout::changeScreen(QWidget* screen) {
    if (screen == nullptr || screen == content_) return;
    if (content_) {
        content_->hide();
        contentLayout_->removeWidget(content_);
        content_->deleteLater();
    }
    spinner_->hide();
    content_ = screen;
    screen->setParent(contentLayout_->parentWidget());
    contentLayout_->addWidget(screen, 1);
    screen->show();
}

void MenuBarLayout::clearContent() {
    if (content_) {
        content_->hide();
        contentLayout_->removeWidget(content_);
        content_->deleteLater();
        content_ = nullptr;
    }
    spinner_->show();
}

}  // namespace qv
