#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace qv {

// The main window's body once signed in: the sidebar on the left and the content area, which
// shows one screen at a time, on the right. Screens move within the area through changeScreen.
class MenuBarLayout : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarLayout(QWidget* parent = nullptr);

    // The main window enclosing `w`; nullptr when `w` is not shown inside one.
    static MenuBarLayout* of(QWidget* w);

    // Shows `screen` in the content area in place of the current one, which is deleted once the
    // event that asked for the change is done (a screen may ask to be replaced from its own
    // handler). The highlighted sidebar entry stays as it is.
    void changeScreen(QWidget* screen);

    // The screen in the content area; nullptr while the area shows its progress indicator.
    QWidget* contentScreen() const { return content_; }
    QString selectedMenuLabel() const { return selectedMenuLabel_; }

protected:
    QWidget* sidebarSlot() const { return sidebarSlot_; }
    void setSelectedMenuLabel(const QString& label) { selectedMenuLabel_ = label; }
    // Empties the content area back to the progress indicator (company switch, reload).
    void clearContent();

private:
    QWidget* sidebarSlot_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QWidget* spinner_ = nullptr;
    QPointer<QWidget> content_;
    QString selectedMenuLabel_ = QStringLiteral("Dashboard");
};

}  // namespace qv
