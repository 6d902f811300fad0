/*
 * A push button that swaps its text for an indeterminate progress bar while busy. One call to
 * setBusy() changes the flag, the enabled state, the text and the bar together, so they stay in
 * step.
 */
#include "app/common/BusyButton.h"

#include <QProgressBar>

namespace qv {

BusyButton::BusyButton(const QString& text, const QColor& colour, QWidget* parent)
    : QPushButton(text, parent), label_(text) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                 " font-weight: bold; padding: 8px; }"
                                 " QPushButton:disabled { background: %2; }"
                                 " QPushButton:focus { border: 2px solid rgba(0,0,0,90); }")
                      .arg(colour.name(), colour.lighter(140).name()));
    bar_ = new QProgressBar(this);
    // Equal minimum and maximum make Qt show a moving bar without a percentage.
    bar_->setRange(0, 0);
    bar_->setTextVisible(false);
    bar_->setFixedSize(120, 6);
    bar_->hide();
}

void BusyButton::setBusy(bool busy) {
    busy_ = busy;
    setEnabled(!busy);
    // The text is blanked while busy, so label_ is what brings it back.
    setText(busy ? QString() : label_);
    bar_->setVisible(busy);
}

void BusyButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // The bar is in no layout and must be centred by hand: in a 400 by 40 button it goes to x 140,
    // y 17.
    bar_->move((width() - bar_->width()) / 2, (height() - bar_->height()) / 2);
}

}  // namespace qv
