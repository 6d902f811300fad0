/*
 * Lays out the reports hub: a menu of reports on the left and the chosen report on the right. hub_
 * holds the selected key, and the menu items carry their keys as data. A click goes through
 * select, which asks hub_ first, moves the highlight and has showSelected replace the widget in
 * the pane. One report widget is current at a time, and it is built anew for each selection.
 */
#include "app/reports/ReportScreen.h"

#include "app/reports/ReportScreens.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <map>

namespace qv {

namespace {

// The desktop's icon for a report when its theme has one, else a built-in picture near it.
QIcon reportIcon(const std::string& key, const QStyle* style) {
    // Each key has a theme icon name and a built-in fallback: "sales" asks the theme for
    // "document-send" and gets the detailed view picture when the theme lacks it. A key missing
    // from this table gets the plain file icon, so a new report works without an entry.
    static const std::map<std::string, std::pair<const char*, QStyle::StandardPixmap>> kIcons = {
        {"sales", {"document-send", QStyle::SP_FileDialogDetailedView}},
        {"purchase", {"document-open", QStyle::SP_DialogOpenButton}},
        {"stock", {"package-x-generic", QStyle::SP_DriveFDIcon}},
        {"trialBalance", {"accessories-calculator", QStyle::SP_FileDialogListView}},
        {"balanceSheet", {"x-office-spreadsheet", QStyle::SP_FileDialogInfoView}},
        {"pnl", {"go-up", QStyle::SP_ArrowUp}},
        {"receivable", {"go-previous", QStyle::SP_ArrowBack}},
        {"payable", {"go-next", QStyle::SP_ArrowForward}},
        {"customerLedger", {"system-users", QStyle::SP_DirHomeIcon}},
        {"supplierLedger", {"go-home", QStyle::SP_ComputerIcon}},
    };
    const auto found = kIcons.find(key);
    if (found == kIcons.end()) return QIcon::fromTheme(QStringLiteral("text-x-generic"), style->standardIcon(QStyle::SP_FileIcon));
    return QIcon::fromTheme(QString::fromLatin1(found->second.first), style->standardIcon(found->second.second));
}

}  // namespace

// Builds title, sidebar and pane, then shows the first report. The menu is filled from the entries
// of the hub, in their order.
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
    auto* rule = new QFrame(sidebar);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #e0e0e0;"));
    side->addWidget(rule);
    menu_ = new QListWidget(sidebar);
    menu_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    menu_->setStyleSheet(QStringLiteral(
        "QListWidget::item { padding: 6px; border-bottom: 1px solid #eeeeee; }"
        "QListWidget::item:selected { background: rgba(0,128,128,20); color: #b26a00; font-weight: 600; }"));
    for (const ReportHub::Entry& entry : ReportHub::entries()) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.title), menu_);
        // The key travels with the item, so select finds a report by its key and not by its row or
        // title.
        item->setData(Qt::UserRole, QString::fromStdString(entry.key));
        item->setToolTip(QString::fromStdString(entry.desc));
        item->setIcon(reportIcon(entry.key, style()));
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

    // Only a click opens a report; a mere change of the current row does not. That is why select
    // can call setCurrentRow without being called again.
    connect(menu_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { select(item->data(Qt::UserRole).toString().toStdString()); });
    // This only sets the highlight, while showSelected follows hub_. The two agree as long as the
    // hub starts at its first entry.
    menu_->setCurrentRow(0);
    showSelected();
}

void ReportScreen::select(const std::string& key) {
    // When the hub refuses the key, the highlight and the shown report both stay.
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
        // Deletion waits for the event loop, so code of the old report that may still be running
        // can finish first.
        current_->deleteLater();
    }
    current_ = ReportScreens::create(hub_.selected(), company_);
    current_->setParent(this);
    pane_->addWidget(current_);
    // Changing the parent hides a widget, so the report has to be shown explicitly.
    current_->show();
    fadeIn(current_);
}

// Fades the report in through an opacity effect. Effect and animation both belong to the report,
// so choosing another one in the middle of the fade removes them with it.
void ReportScreen::fadeIn(QWidget* report) {
    auto* effect = new QGraphicsOpacityEffect(report);
    effect->setOpacity(0.0);
    report->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", report);
    fade->setDuration(250);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Tables draw faster without the effect once the report is fully shown.
    connect(fade, &QPropertyAnimation::finished, report, [report] { report->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace qv
