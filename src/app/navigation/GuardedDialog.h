#pragma once

#include "app/navigation/InputSnapshot.h"
#include "app/navigation/UnsavedInput.h"

#include <QDialog>

#include <optional>

namespace qv {

// A form in a dialog that asks before it is closed (Esc, its close or Cancel button, the window's
// close) while it holds unsaved input: what the user changed since the form was shown filled.
// Saving closes it through accept, which never asks.
class GuardedDialog : public QDialog, public UnsavedInput {
    Q_OBJECT
public:
    bool hasUnsavedInput() const override;
    void reject() override;

protected:
    using QDialog::QDialog;

    // The form as it stands holds nothing of the user's: taken each time the dialog is shown; a
    // form that fills itself later calls it again once filled.
    void keepInputAsFilled();
    void showEvent(QShowEvent* event) override;

private:
    std::optional<InputSnapshot> filled_;
};

}  // namespace qv
