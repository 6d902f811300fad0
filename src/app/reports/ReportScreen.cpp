#include "app/reports/ReportScreen.h"

#include "app/reports/ReportScreens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace qv {

ReportScreen::ReportScreen(const Company& company, QWidget* parent) : QWidget(parent), company_(company) {
    setObjectName(QStringLiteral("ReportScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Reports Dashboard"), this);
    title->setStyleSheet(QStringLiteral("background: palette(base); font-weight: bold; font-size: 16pt; padding: 10px;"));
    layout->addWidget(title);
    auto* row = new QHBoxLayout();
    layout->addLayout(row, 1);

    auto* sidebar = new QWidget(this);
    sidebar->setFixedWidth(260);
    sidebar->setStyleSheet(QStringLiteral("background: palette(window);"));
    auto* side = new QVBoxLayout(sidebar);
    auto* heading = new QLabel(QStringLiteral("Report Menu"), sidebar);
    heading->setStyleSheet(QStringLiteral("color: teal; font-size: 18px; font-weight: bold;"));
    side->addWidget(heading);
    menu_ = new QListWidget(sidebar);
    menu_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    menu_->setStyleSheet(QStringLiteral(
        "QListWidget::item { padding: 6px; border-bottom: 1px solid #eeeeee; }"
        "QListWidget::item:selected { background: rgba(0,128,128,20); color: #b26a00; font-weight: 600; }"));
    for (const ReportHub::Entry& entry : ReportHub::entries()) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.title), menu_);
        item->setData(Qt::UserRole, QString::fromStdString(entry.key));
        item->setToolTip(QString::fromStdString(entry.desc));
    }
    side->addWidget(menu_, 1);
    row->addWidget(sidebar);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);
    auto* paneHolder = new QWidget(this);
    pane_ = new QVBoxLayout(paneHolder);
    pane_->setContentsMargins(16, 16, 16, 16);
    row->addWidget(paneHolder, 1);

    connect(menu_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { select(item->data(Qt::UserRole).toString().toStdString()); });
    menu_->setCurrentRow(0);
    showSelected();
}

void ReportScreen::select(const std::string& key) {
    if (!hub_.select(key)) return;
    for (int i = 0; i < menu_->count(); ++i) {
        if (menu_->item(i)->data(Qt::UserRole).toString().toStdString() == key) menu_->setCurrentRow(i);
    }
    showSelected();
}

void ReportScreen::showSelected() {
    // A fresh screen each time: the previous report's period, filter and rows go with it.
    if (current_) {
        pane_->removeWidget(current_);
        current_->deleteLater();
    }
    current_ = ReportScreens::create(hub_.selected(), company_);
    current_->setParent(this);
    pane_->addWidget(current_);
    current_->show();
}

}  // namespace qv
