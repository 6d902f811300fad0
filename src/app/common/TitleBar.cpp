/*
 * Lays out an optional back button and a stretched title in one row and colours them through a
 * style sheet. applyAccent() runs at the end of construction and can be called again when the
 * accent changes. Clicks on the button are passed on as backClicked().
 */
#include "app/common/TitleBar.h"

#include "app/common/AppColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace qv {

TitleBar::TitleBar(const QString& title, bool withBack, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("titleBar"));
    // A QWidget subclass needs this attribute to paint a style sheet background.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    if (withBack) {
        back_ = new QToolButton(this);
        back_->setObjectName(QStringLiteral("backButton"));
        back_->setText(QStringLiteral("←"));
        back_->setToolTip(QStringLiteral("Back"));
        back_->setAutoRaise(true);
        back_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
        connect(back_, &QToolButton::clicked, this, &TitleBar::backClicked);
        row->addWidget(back_);
    }
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("titleText"));
    QFont font = title_->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    title_->setFont(font);
    row->addWidget(title_, 1);
    applyAccent();
}

void TitleBar::applyAccent() {
    const QColor accent = AppColors::ui();
    // Lightness runs from 0 to 255. An accent of #1976d2 has 117 and gets white text, #90caf9 has
    // 196 and gets black.
    const QString text = accent.lightness() > 160 ? QStringLiteral("black") : QStringLiteral("white");
    setStyleSheet(QStringLiteral("#titleBar { background: %1; } #titleBar QLabel, #titleBar QToolButton { color: %2; }")
                      .arg(accent.name(), text));
}

}  // namespace qv
