/*
 * Draws the annual return as nested tiles instead of the base screen's tabs. Once a return has
 * been generated, the base calls showSections, which walks the state's tree for each part: values
 * become rows, nested groups and lists become tiles, and groups inside a list become cards. Each
 * result gets a fresh content widget, so the label and tile pointers handed out by the accessors
 * last only until the next one. The base's tab widget stays hidden here, since only the base's own
 * showSections shows it.
 */
#include "app/returns/Gstr9ReportScreen.h"

#include "app/returns/ExpandableTile.h"
#include "app/returns/ReturnMoney.h"
#include "base/Clock.h"
#include "services/returns/Gstr9ScreenState.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kIndentPerLevel = 16;

QString textOf(const std::string& text) { return QString::fromStdString(text); }

// A dense row: the key on the left, its value at the right end.
QWidget* valueRow(const ReturnTree& entry, int indent, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // The fixed 8 pixels keep even unindented text off the edge; a level 2 value gets 2 * 16 + 8 =
    // 40 on the left.
    layout->setContentsMargins(indent + 8, 2, 8, 2);
    layout->addWidget(new QLabel(textOf(entry.key), row));
    layout->addStretch(1);
    auto* value = new QLabel(textOf(entry.value), row);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(value);
    return row;
}

// A list's item: a group as a small card of its rows, anything else as its text.
QWidget* listItem(const ReturnTree& item, QWidget* parent) {
    if (item.kind != ReturnTree::Kind::Group) return valueRow(item, 0, parent);
    auto* card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const ReturnTree& entry : item.children) layout->addWidget(valueRow(entry, 0, card));
    // A frame's own layout margins fall inside its border, so the gap between cards comes from
    // this plain outer widget.
    auto* margin = new QWidget(parent);
    auto* around = new QVBoxLayout(margin);
    around->setContentsMargins(8, 4, 8, 4);
    around->addWidget(card);
    return margin;
}

// What a group or list holds, at `level` below its part: nested groups and lists as tiles that
// start closed, values as rows.
void addContent(const ReturnTree& node, int level, QVBoxLayout* into, QWidget* parent) {
    if (node.kind == ReturnTree::Kind::List) {
        // Items take no indent from the level; they start at the edge of the tile that holds the
        // list.
        for (const ReturnTree& item : node.children) into->addWidget(listItem(item, parent));
        return;
    }
    for (const ReturnTree& entry : node.children) {
        if (entry.kind == ReturnTree::Kind::Value) {
            into->addWidget(valueRow(entry, kIndentPerLevel * level, parent));
            continue;
        }
        auto* tile = new ExpandableTile(textOf(entry.key), false, false, parent);
        // The tile's margin and its contents' indents add up: a value inside a level 1 tile is at
        // level 2, so it starts 16 + 32 + 8 = 56 pixels from the part's edge.
        tile->setContentsMargins(kIndentPerLevel * level, 0, 0, 0);
        addContent(entry, level + 1, tile->children(), tile);
        into->addWidget(tile);
    }
}

const char* const kReminder =
    "\u26a0\ufe0f Compliance Reminder:\n"
    "\u2022 Ensure GSTR-1 & GSTR-3B are filed.\n"
    "\u2022 Reconcile turnover before filing GSTR-9.\n"
    "\u2022 Adjust Part V carefully for previous FY corrections.\n"
    "\u2022 Verify tax paid vs liability before submission.";

}  // namespace

Gstr9ReportScreen::Gstr9ReportScreen(const Company& company, QWidget* parent)
    : ReturnScreen(std::make_unique<Gstr9ScreenState>(company, Clock::now(), ReturnMoney::format), parent) {
    // The annual return has one export, run at once.
    QToolButton* button = exportButton();
    // The base opens a menu on press; without it and with the popup mode reset, a press becomes an
    // ordinary click that the connection below can use.
    button->setMenu(nullptr);
    button->setPopupMode(QToolButton::DelayedPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setStyleSheet(QStringLiteral("QToolButton { background: #2e7d32; color: white; padding: 4px 12px; }"));
    connect(button, &QToolButton::clicked, this, &ReturnScreen::exportWorkbook);
    view_ = new QScrollArea(this);
    view_->setWidgetResizable(true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->hide();
    bodyLayout()->addWidget(view_, 1);
}

// Holds because the constructor hands the base a Gstr9ScreenState.
Gstr9ScreenState& Gstr9ReportScreen::gstr9() { return static_cast<Gstr9ScreenState&>(state()); }

void Gstr9ReportScreen::showSections() {
    auto* content = new QWidget(view_);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 12, 12, 12);
    reminder_ = new QLabel(QString::fromUtf8(kReminder), content);
    reminder_->setObjectName(QStringLiteral("complianceReminder"));
    reminder_->setWordWrap(true);
    reminder_->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(255, 193, 7, 38); font-size: 13px; padding: 10px; border-radius: 6px; }"));
    layout->addWidget(reminder_);
    // Dropped before the rebuild, so the list holds the new result's tiles alone and none that
    // setWidget is about to delete.
    parts_.clear();
    for (const auto& [title, tree] : gstr9().parts()) {
        auto* card = new QFrame(content);
        card->setFrameShape(QFrame::StyledPanel);
        auto* inCard = new QVBoxLayout(card);
        inCard->setContentsMargins(4, 4, 4, 4);
        auto* tile = new ExpandableTile(textOf(title), true, true, card);
        addContent(tree, 0, tile->children(), tile);
        inCard->addWidget(tile);
        layout->addSpacing(12);
        layout->addWidget(card);
        parts_.push_back(tile);
    }
    layout->addStretch(1);
    view_->setWidget(content);  // the earlier result's widgets go with the old content
    view_->show();
}

}  // namespace qv
