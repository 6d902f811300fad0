/*
 * Builds the styled containers an editor is put together from. card and bottomBar return empty
 * frames for the caller to fill, while box and labelled wrap a widget it already has and take over
 * its ownership. The sheets select by object name, so a background or border stays on its frame
 * and does not spread to the children. bottomBar and addBarButton are a pair tied by the name
 * "editorButtons".
 */
#include "app/documents/EditorSections.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace qv {

QWidget* EditorSections::card(QWidget* parent) {
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("editorCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#editorCard { background: palette(window); }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    // With no spacing here, gaps between sections have to come from what the caller adds to the
    // column.
    column->setSpacing(0);
    return card;
}

QWidget* EditorSections::box(QWidget* content, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("editorBox"));
    // QLabel is a QFrame as well, so without the object name each label inside the box would get
    // the border too.
    frame->setStyleSheet(QStringLiteral("QFrame#editorBox { background: palette(base); border: 1px solid #e0e0e0; border-radius: 8px; }"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(content);
    return frame;
}

QWidget* EditorSections::labelled(const QString& label, QWidget* field, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* text = new QLabel(label, holder);
    // The buddy makes a mnemonic work: with the label "&Name", Alt+N moves the focus to the field.
    text->setBuddy(field);
    layout->addWidget(text);
    layout->addWidget(field);
    return holder;
}

QWidget* EditorSections::heading(const QString& text, bool required, QWidget* parent) {
    // The span makes QLabel treat the whole string as rich text, so a "<" or "&" in the text of a
    // required heading is read as markup.
    auto* label = new QLabel(required ? text + QStringLiteral("<span style='color:#E53935'> *</span>") : text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QToolButton* EditorSections::barIcon(QWidget* titleBar, QStyle::StandardPixmap icon, const QString& tip,
                                     const QString& name) {
    auto* button = new QToolButton(titleBar);
    button->setObjectName(name);
    button->setIcon(titleBar->style()->standardIcon(icon));
    button->setToolTip(tip);
    // The label beside the icon: the style's stock icons alone say little on the coloured bar.
    button->setText(tip);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // A child hidden explicitly stays hidden when its parent is shown, so the icon appears only
    // once the caller shows it.
    button->hide();
    // The title bar must already have a layout; the button goes at its end.
    titleBar->layout()->addWidget(button);
    return button;
}

QWidget* EditorSections::bottomBar(QWidget* parent) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("editorBottomBar"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("#editorBottomBar { background: rgba(255,255,255,235); border-top: 1px solid #e0e0e0; }"));
    auto* outer = new QHBoxLayout(strip);
    outer->setContentsMargins(12, 8, 12, 8);
    // The stretches share the width 1:4:1 until the row reaches its maximum. Of 900 pixels the row
    // gets 600; of 1200 it would get 800, stops at 700, and each side takes 250.
    outer->addStretch(1);
    auto* row = new QWidget(strip);
    row->setObjectName(QStringLiteral("editorButtons"));
    row->setMaximumWidth(700);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    outer->addWidget(row, 4);
    outer->addStretch(1);
    return strip;
}

// bar has to come from bottomBar, whose inner row is found by name. Buttons stand from left to
// right in the order they are added.
void EditorSections::addBarButton(QWidget* bar, QPushButton* button) {
    auto* row = bar->findChild<QWidget*>(QStringLiteral("editorButtons"));
    button->setMinimumHeight(38);
    row->layout()->addWidget(button);
}

}  // namespace qv
