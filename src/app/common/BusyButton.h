#pragma once

#include <QPushButton>

class QProgressBar;

namespace qv {

// A full-width form button that, while its work runs, is disabled and shows a moving bar in
// place of its text, so a second press cannot start the work twice.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    BusyButton(const QString& text, const QColor& colour, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString label_;
    QProgressBar* bar_ = nullptr;
    bool busy_ = false;
};

}  // namespace qv
