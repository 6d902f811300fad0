#pragma once

#include <QDialog>

#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;

namespace qv {

// "Updating Quorvane": the download's progress, with no buttons; it cannot be closed by the user.
// The worker writes the progress into a shared value that the dialog reads on its own timer, so
// the worker never touches a widget.
class UpdateProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateProgressDialog(QWidget* parent = nullptr);

    std::shared_ptr<std::atomic<double>> progress() const { return progress_; }
    QString progressText() const;
    // Closes it from the program's side and lets it go.
    void finish();

protected:
    void reject() override {}  // Esc does not close it

private:
    void refresh();

    std::shared_ptr<std::atomic<double>> progress_ = std::make_shared<std::atomic<double>>(0.0);
    QProgressBar* bar_ = nullptr;
    QLabel* text_ = nullptr;
};

}  // namespace qv
