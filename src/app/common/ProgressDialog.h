#pragma once

#include <QDialog>

namespace qv {

// A modal wait with a moving bar that the user cannot dismiss; the work that opened it closes it.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent);
    void reject() override {}  // Esc and the close button leave it up
    // Shows it without blocking the caller.
    static ProgressDialog* showOver(QWidget* parent);
    // Takes it down and frees it.
    void finish();
};

}  // namespace qv
