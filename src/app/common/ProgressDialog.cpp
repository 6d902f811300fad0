/*
 * Shows a busy bar over a parent widget without blocking: showOver() creates and opens the dialog,
 * and its caller keeps the pointer to call finish() once.
 */
#include "app/common/ProgressDialog.h"

#include <QProgressBar>
#include <QVBoxLayout>

namespace qv {

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("ProgressDialog"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    auto* bar = new QProgressBar(this);
    // An empty range makes Qt animate the bar instead of showing a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(180);
    layout->addWidget(bar, 0, Qt::AlignCenter);
}

ProgressDialog* ProgressDialog::showOver(QWidget* parent) {
    auto* dialog = new ProgressDialog(parent);
    dialog->open();
    return dialog;
}

void ProgressDialog::finish() {
    done(QDialog::Accepted);
    // Deletion waits for the event loop.
    deleteLater();
}

}  // namespace qv
