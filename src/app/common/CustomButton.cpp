/*
 * A push button that redraws itself through its style sheet. Hover events set a flag and restyle()
 * rebuilds the whole sheet from that flag and the base colour, so the look depends on nothing
 * else.
 */
#include "app/common/CustomButton.h"

#include <QEnterEvent>

namespace qv {

CustomButton::CustomButton(const QString& label, const QColor& colour, std::function<void()> onPressed,
                           const QIcon& icon, QWidget* parent)
    : QPushButton(icon, label, parent), colour_(colour) {
    setCursor(Qt::PointingHandCursor);
    // The action has to be tested before the next statement moves it away. With an empty function
    // no handler is connected either.
    setEnabled(static_cast<bool>(onPressed));
    // The lambda takes no argument, which drops the checked flag that clicked() sends.
    if (onPressed) connect(this, &QPushButton::clicked, this, [action = std::move(onPressed)] { action(); });
    restyle();
}

void CustomButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    restyle();
    QPushButton::enterEvent(event);
}

void CustomButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    restyle();
    QPushButton::leaveEvent(event);
}

// Call after each change of hovered_. The lighter fill and the 3px bottom edge, against 1px at
// rest, give the raised look.
void CustomButton::restyle() {
    const QColor fill = hovered_ ? colour_.lighter(115) : colour_;
    const QString shadow = hovered_ ? QStringLiteral("border-bottom: 3px solid rgba(0,0,0,60);")
                                    : QStringLiteral("border-bottom: 1px solid rgba(0,0,0,40);");
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; %2"
                                 " border-radius: 4px; padding: 7px 16px; }"
                                 " QPushButton:disabled { background: #bdbdbd; color: #eeeeee; }"
                                 " QPushButton:focus { outline: none; border: 2px solid rgba(0,0,0,90); }")
                      .arg(fill.name(), shadow));
}

}  // namespace qv
