/*
 * Builds a modal question from the manifest's title and body and records in answer_ which button
 * was clicked, for the caller to read once exec() returns. Update is the default button, so Enter
 * chooses it.
 */
#include "app/update/UpdateDialog.h"

#include "app/update/UpdatePromptPolicy.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

UpdateDialog::UpdateDialog(const UpdateManifest& manifest, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UpdateDialog"));
    setWindowTitle(QString::fromStdString(UpdatePromptPolicy::title(manifest)));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromStdString(UpdatePromptPolicy::title(manifest)), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    layout->addWidget(title);
    auto* body = new QLabel(QString::fromStdString(UpdatePromptPolicy::body(manifest)), this);
    body->setObjectName(QStringLiteral("releaseNotes"));
    body->setWordWrap(true);
    body->setMinimumWidth(360);
    layout->addWidget(body);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* later = buttons->addButton(QStringLiteral("Later"), QDialogButtonBox::RejectRole);
    QPushButton* update = buttons->addButton(QStringLiteral("Update"), QDialogButtonBox::AcceptRole);
    update->setDefault(true);
    // The answer is stored before reject() ends exec(), since the caller reads it right after. Esc
    // reaches reject() without passing through this slot, which is why answer_ then stays None and
    // can be told from Later.
    connect(later, &QPushButton::clicked, this, [this] {
        answer_ = Answer::Later;
        reject();
    });
    connect(update, &QPushButton::clicked, this, [this] {
        answer_ = Answer::Update;
        accept();
    });
    layout->addWidget(buttons);
}

}  // namespace qv
