/*
 * Builds a titled group whose checkable header button is the only record of whether it is open.
 * Clicking the header toggles it, which calls setExpanded to bring the arrow and body into line;
 * callers may also call setExpanded directly.
 */
#include "app/returns/ExpandableTile.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

ExpandableTile::ExpandableTile(const QString& title, bool bold, bool expanded, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new QToolButton(this);
    header_->setText(title);
    header_->setCheckable(true);
    header_->setAutoRaise(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = header_->font();
    font.setWeight(bold ? QFont::Bold : QFont::DemiBold);
    header_->setFont(font);
    layout->addWidget(header_);
    body_ = new QWidget(this);
    children_ = new QVBoxLayout(body_);
    children_->setContentsMargins(0, 0, 0, 4);
    children_->setSpacing(0);
    layout->addWidget(body_);
    connect(header_, &QToolButton::toggled, this, &ExpandableTile::setExpanded);
    // Called outright, since an unchecked button given false emits no toggle and the body would
    // stay visible.
    setExpanded(expanded);
}

QString ExpandableTile::title() const { return header_->text(); }

bool ExpandableTile::isExpanded() const { return header_->isChecked(); }

void ExpandableTile::setExpanded(bool expanded) {
    // Without the block, setChecked would emit toggled and re-enter this method.
    const QSignalBlocker quiet(header_);
    header_->setChecked(expanded);
    header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    body_->setVisible(expanded);
}

}  // namespace qv
