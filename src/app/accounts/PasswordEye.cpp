/*
 * Switches a set of password fields between hidden and plain text from one action, whose icon and
 * tooltip follow the same flag.
 */
#include "app/accounts/PasswordEye.h"

#include "app/accounts/AccountIcons.h"

#include <QAction>
#include <QLineEdit>

namespace qv {

// The holder owns the eye as its QObject child, so callers need not keep or delete it.
PasswordEye::PasswordEye(QLineEdit* holder, std::vector<QLineEdit*> fields, bool crossedWhileHidden)
    : QObject(holder), fields_(std::move(fields)), crossedWhileHidden_(crossedWhileHidden) {
    action_ = holder->addAction(AccountIcons::eye(crossedWhileHidden_), QLineEdit::TrailingPosition);
    action_->setObjectName(QStringLiteral("passwordEye"));
    connect(action_, &QAction::triggered, this, &PasswordEye::toggle);
    showState();
}

void PasswordEye::toggle() {
    shown_ = !shown_;
    showState();
}

void PasswordEye::showState() {
    for (QLineEdit* field : fields_) field->setEchoMode(shown_ ? QLineEdit::Normal : QLineEdit::Password);
    // With crossedWhileHidden_ true, hidden text gives false != true, a crossed eye; with it
    // false, hidden text gives an open one.
    action_->setIcon(AccountIcons::eye(shown_ != crossedWhileHidden_));
    action_->setToolTip(shown_ ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
}

}  // namespace qv
