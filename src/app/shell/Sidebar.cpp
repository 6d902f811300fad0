/*
 * Builds and runs the main window's menu. A change of search text, selected label or collapsed
 * state goes through rebuild(), which reads that state and fills the tree afresh from
 * SidebarMenu::filtered(). Clicks and activations end in itemChosen(), which opens or closes a
 * group or emits an entry's label. Group states are kept by label in expanded_, since the items do
 * not outlive a rebuild.
 */
#include "app/shell/Sidebar.h"

#include "app/shell/FrameButton.h"
#include "app/shell/ShellIcons.h"
#include "app/shell/SidebarMenu.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv {

namespace {
// The full label is kept apart from the item's text, which is empty while the sidebar is
// collapsed. Choosing, remembering open groups and visibleLabels() read this role.
constexpr int kLabelRole = Qt::UserRole + 1;
// Whether an item is a group is stored, not taken from its child count: a search can leave a group
// with its title alone.
constexpr int kGroupRole = Qt::UserRole + 2;

// The desktop's icon theme when it has one; otherwise a built-in picture near the meaning.
QIcon sidebarIcon(const QString& name, const QStyle* style) {
    static const std::pair<const char*, QStyle::StandardPixmap> fallbacks[] = {
        {"go-home", QStyle::SP_DirHomeIcon},
        {"system-users", QStyle::SP_FileDialogContentsView},
        {"package-x-generic", QStyle::SP_DriveFDIcon},
        {"emblem-shared", QStyle::SP_DialogYesButton},
        {"list-add", QStyle::SP_FileDialogNewFolder},
        {"view-list", QStyle::SP_FileDialogListView},
        {"mail-send", QStyle::SP_ArrowRight},
        {"x-office-document", QStyle::SP_FileIcon},
        {"document-edit", QStyle::SP_FileDialogDetailedView},
        {"edit-undo", QStyle::SP_ArrowBack},
        {"edit-redo", QStyle::SP_ArrowForward},
        {"accessories-calculator", QStyle::SP_DialogApplyButton},
        {"x-office-spreadsheet", QStyle::SP_FileDialogInfoView},
        {"view-refresh", QStyle::SP_BrowserReload},
        {"document-save", QStyle::SP_DialogSaveButton},
        {"wallet-open", QStyle::SP_DriveHDIcon},
    };
    QStyle::StandardPixmap fallback = QStyle::SP_FileIcon;
    for (const auto& [theme, pixmap] : fallbacks) {
        if (name == QLatin1String(theme)) fallback = pixmap;
    }
    return QIcon::fromTheme(name, style->standardIcon(fallback));
}
}  // namespace

Sidebar::Sidebar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Sidebar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search menu..."));
    search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    top->addWidget(search_, 1);
    toggle_ = new QToolButton(this);
    toggle_->setObjectName(QStringLiteral("sidebarToggle"));
    toggle_->setToolTip(QStringLiteral("Collapse menu (Ctrl+B)"));
    toggle_->setIcon(ShellIcons::chevron(Qt::LeftArrow, Qt::white));
    toggle_->setIconSize(QSize(20, 20));
    FrameButton::makeFlat(toggle_);
    toggle_->setCursor(Qt::PointingHandCursor);
    top->addWidget(toggle_);
    column->addLayout(top);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setIndentation(14);
    tree_->setIconSize(QSize(20, 20));
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setWordWrap(true);
    // The one column is as wide as the view: a label wraps within it instead of widening it, so
    // the view never scrolls sideways (which cut off the labels' first letters).
    // The hidden header never stretches its section, so the view's resizes set the width here.
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->header()->setMinimumSectionSize(1);
    tree_->viewport()->installEventFilter(this);
    tree_->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(tree_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(toggle_, &QToolButton::clicked, this, [this] { setCollapsed(!collapsed_); });
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { itemChosen(item); });
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { itemChosen(item); });
    // Changes made by rebuild() are not remembered. Without the flag, a group opened just because
    // it holds the selected entry would be stored as opened by the user.
    auto remember = [this](QTreeWidgetItem* item, bool open) {
        if (!rebuilding_) expanded_[item->data(0, kLabelRole).toString()] = open;
    };
    connect(tree_, &QTreeWidget::itemExpanded, this, [remember](QTreeWidgetItem* i) { remember(i, true); });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [remember](QTreeWidgetItem* i) { remember(i, false); });
    rebuild();
    applyWidth();
}

// The column follows the viewport and not the tree, because a vertical scroll bar takes its space
// from the viewport. The event is only observed and goes on to the base class.
bool Sidebar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_->viewport() && event->type() == QEvent::Resize) {
        tree_->setColumnWidth(0, tree_->viewport()->width());
    }
    return QFrame::eventFilter(watched, event);
}

// Does not emit chosen(), so a listener of that signal may call it without starting a loop. To be
// highlighted, the label must equal the menu's exactly, line break included.
void Sidebar::setSelectedLabel(const QString& label) {
    selected_ = label;
    rebuild();
}

// The state changes first because rebuild() and applyWidth() read it; the signal comes last, when
// the sidebar has its new shape.
void Sidebar::setCollapsed(bool collapsed) {
    collapsed_ = collapsed;
    // The filter stays in force while the box is hidden.
    search_->setVisible(!collapsed_);
    toggle_->setIcon(ShellIcons::chevron(collapsed_ ? Qt::RightArrow : Qt::LeftArrow, Qt::white));
    toggle_->setToolTip(collapsed_ ? QStringLiteral("Expand menu (Ctrl+B)") : QStringLiteral("Collapse menu (Ctrl+B)"));
    rebuild();
    applyWidth();
    emit collapsedChanged(collapsed_);
}

void Sidebar::setNarrow(bool narrow) {
    if (narrow_ == narrow) return;
    narrow_ = narrow;
    applyWidth();
}

// The colour goes in as #rrggbb, so its transparency is dropped. The frame rule matches the object
// name set in the constructor, and the tree is transparent to let that background through.
void Sidebar::setColour(const QColor& colour) {
    setStyleSheet(QStringLiteral("QFrame#Sidebar { background: %1; }"
                                 " QTreeWidget { background: transparent; color: white; }"
                                 " QTreeWidget::item { padding: 6px 2px; }"
                                 " QTreeWidget::item:selected { color: #ffc107; background: rgba(0,0,0,40);"
                                 " border-left: 3px solid #ffc107; }"
                                 " QToolButton { color: white; }")
                      .arg(colour.name()));
}

void Sidebar::applyWidth() {
    // Expanded, 260 becomes 160 when narrow; collapsed, 72 becomes 60. The layout's margins take
    // 12 of it, so a collapsed narrow tree gets 48.
    const int width = collapsed_ ? (narrow_ ? 60 : 72) : (narrow_ ? 160 : 260);
    setFixedWidth(width);
}

void Sidebar::rebuild() {
    rebuilding_ = true;
    tree_->clear();
    const QString search = search_->text();
    QTreeWidgetItem* current = nullptr;
    // Collapsed, every entry shows its icon only, with its label as the tooltip: no label can be
    // read in the few pixels an entry's icon and indent leave of the collapsed width.
    auto makeItem = [&](const MenuNode& node) {
        auto* item = new QTreeWidgetItem;
        item->setData(0, kLabelRole, node.label);
        item->setData(0, kGroupRole, node.isGroup());
        item->setIcon(0, sidebarIcon(node.icon, style()));
        item->setText(0, collapsed_ ? QString() : node.label);
        item->setToolTip(0, QString(node.label).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        if (node.label == selected_) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
            current = item;
        }
        return item;
    };
    for (const MenuNode& node : SidebarMenu::filtered(search)) {
        QTreeWidgetItem* item = makeItem(node);
        // The item joins the tree before setExpanded() below, which has no effect on an item
        // outside a tree.
        tree_->addTopLevelItem(item);
        // With "Sale Order" selected, Sale opens even if expanded_ holds false for it. Only the
        // filtered children are looked at, so a selected child that the search removed does not
        // open its group.
        bool holdsSelected = false;
        for (const MenuNode& child : node.children) {
            item->addChild(makeItem(child));
            holdsSelected = holdsSelected || child.label == selected_;
        }
        // The group of the entry shown is open, or the highlight would be hidden inside it.
        if (node.isGroup()) item->setExpanded(holdsSelected || expanded_.value(node.label, false));
    }
    if (current != nullptr) {
        tree_->setCurrentItem(current);
    } else {
        tree_->setCurrentItem(nullptr);
        tree_->clearSelection();
    }
    rebuilding_ = false;
}

// Toggling a group comes back through itemExpanded or itemCollapsed and so is remembered. An
// entry's label is copied out before the signal, and the item is not used afterwards: a listener
// that calls setSelectedLabel() makes rebuild() delete it.
void Sidebar::itemChosen(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    if (item->data(0, kGroupRole).toBool()) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    emit chosen(item->data(0, kLabelRole).toString());
}

// Children are listed whether their group is open or closed, and labels are complete even while
// the sidebar is collapsed, as they come from the role and not from the text.
QStringList Sidebar::visibleLabels() const {
    QStringList labels;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree_->topLevelItem(i);
        labels << item->data(0, kLabelRole).toString();
        for (int c = 0; c < item->childCount(); ++c) labels << QStringLiteral("  ") + item->child(c)->data(0, kLabelRole).toString();
    }
    return labels;
}

}  // namespace qv
