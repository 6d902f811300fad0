#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

class QWidget;

namespace qv {

// A short message in white on a coloured strip at the foot of the window, gone after `ms`.
// A new message replaces the one still showing, so messages never pile up.
class SnackBar : public QLabel {
    Q_OBJECT
public:
    static void show(QWidget* anyWidgetInWindow, const QString& text, const QColor& colour,
                     int ms = 3000);

    static QColor success();  // green
    static QColor failure();  // red accent
    static QColor timeout();  // orange

    // The message showing in the window of `anyWidgetInWindow`, empty when none.
    static QString current(QWidget* anyWidgetInWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, const QColor& colour);
    void place();
};

}  // namespace qv
