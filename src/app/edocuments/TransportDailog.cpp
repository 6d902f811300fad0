/*
 * Runs each dialog modally on the stack and copies its record out before the dialog is destroyed;
 * any result of exec other than Accepted gives nullopt and drops the entry.
 */
#include "app/edocuments/TransportDailog.h"

#include "app/edocuments/ExtendValidityDialog.h"
#include "app/edocuments/GenerateEwbDialog.h"

namespace qv {

std::optional<TransportInput> TransportDailog::showGenerateEwbDialog(QWidget* parent, bool update) {
    GenerateEwbDialog dialog(update, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.input();
}

std::optional<ExtendedInput> TransportDailog::showEWBExtendedDialog(QWidget* parent) {
    ExtendValidityDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.input();
}

}  // namespace qv
