/*
 * Builds the app's alert as a local dialog and waits in exec() until the user closes it. The error
 * and success variants only fill in the fixed wording and, for errors, the red heading, so layout
 * and behaviour live in one place. Nothing is returned: the caller continues in the same way
 * however the alert was closed.
 */
#include "app/common/AppDialog.h"

#include "app/common/AppColors.h"
#include "app/common/CustomButton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

void AppDialog::showMessage(QWidget* parent, const QString& message, const QString& title, bool isError) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("AppDialog"));
    dialog.setWindowTitle(title);
    dialog.setMinimumWidth(360);
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(title, &dialog);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    heading->setFont(big);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg((isError ? AppColors::redAccent() : AppColors::blue()).name()));
    layout->addWidget(heading);
    auto* body = new QLabel(message, &dialog);
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(body);
    auto* row = new QHBoxLayout;
    row->addStretch();
    // Created without a parent; the dialog takes ownership when the row joins its layout. The
    // lambda may refer to the local dialog because exec() ends before that goes out of scope.
    auto* ok = new CustomButton(QStringLiteral("OK"), AppColors::ui(), [&dialog] { dialog.accept(); });
    ok->setDefault(true);
    row->addWidget(ok);
    layout->addLayout(row);
    ok->setFocus();
    dialog.exec();
}

void AppDialog::showError(QWidget* parent, const QString& message) {
    showMessage(parent, message, QStringLiteral("Error"), true);
}

void AppDialog::showSuccess(QWidget* parent) {
    showMessage(parent, QStringLiteral("App is up to date"), QStringLiteral("Success"));
}

}  // namespace qv
