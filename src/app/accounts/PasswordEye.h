#pragma once

#include <QObject>

#include <vector>

class QAction;
class QLineEdit;

namespace qv {

// The eye button at the end of a password field: a press shows the typed text, the next hides it
// again. One eye may serve several fields (a new password and its confirmation show together).
// The sign-in page's eye pictures the field's state (struck through while the text is hidden); the
// reset page's pictures what a press does (open while hidden): `crossedWhileHidden` chooses.
class PasswordEye : public QObject {
    Q_OBJECT
public:
    PasswordEye(QLineEdit* holder, std::vector<QLineEdit*> fields, bool crossedWhileHidden);

    bool textShown() const { return shown_; }
    QAction* action() const { return action_; }
    void toggle();

private:
    std::vector<QLineEdit*> fields_;
    bool crossedWhileHidden_;
    bool shown_ = false;
    QAction* action_ = nullptr;

    void showState();
};

}  // namespace qv
