/*
 * Shows a download's progress by polling. A timer calls refresh() every 100 ms, which reads the
 * shared atomic value and updates the bar and the text; finish() ends it.
 */
#include "app/update/UpdateProgressDialog.h"

#include "app/update/UpdatePromptPolicy.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

UpdateProgressDialog::UpdateProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UpdateProgressDialog"));
    setWindowTitle(QStringLiteral("Updating Quorvane"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Updating Quorvane"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(320);
    layout->addWidget(bar_);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("progressText"));
    layout->addWidget(text_);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &UpdateProgressDialog::refresh);
    timer->start(100);
    refresh();
}

QString UpdateProgressDialog::progressText() const { return text_->text(); }

// Calls done() directly because reject() is overridden to do nothing. Deletion waits for the event
// loop, and callers must not use the dialog after this.
void UpdateProgressDialog::finish() {
    done(QDialog::Accepted);
    deleteLater();
}

void UpdateProgressDialog::refresh() {
    const double value = progress_->load();
    // The value is a fraction of 1 and the bar has 1000 steps: 0.4567 sets it to 456, the rest
    // being cut off.
    bar_->setValue(int(value * 1000));
    text_->setText(QString::fromStdString(UpdatePromptPolicy::progressText(value)));
}

}  // namespace qv
