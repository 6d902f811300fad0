#pragma once

#include <QColor>
#include <QIcon>
#include <QPushButton>

#include <functional>

namespace qv {

// A filled button in the caller's colour that lifts (lighter fill) while the mouse is over it.
// Without a press action it is disabled.
class CustomButton : public QPushButton {
    Q_OBJECT
public:
    CustomButton(const QString& label, const QColor& colour, std::function<void()> onPressed,
                 const QIcon& icon = {}, QWidget* parent = nullptr);

    bool hovered() const { return hovered_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor colour_;
    bool hovered_ = false;

    void restyle();
};

}  // namespace qv
