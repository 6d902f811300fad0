#pragma once

#include "app/common/ManualRunState.h"
#include "domain/Company.h"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace qv {

// The layout and flow shared by the backup and sync screens: a status line, the time of the last
// completed run, one button that runs it now on a worker (a busy bar while it runs, and when it
// ended once it has), and a note.
class ManualRunScreen : public QWidget {
    Q_OBJECT
public:
    // Both run on a worker. `run` raises when the run did not complete, with the reason.
    using Run = std::function<void(const std::string& companyId)>;
    using ReadLast = std::function<std::int64_t(const std::string& companyId)>;

    struct Setup {
        QString title;
        ManualRunState::Texts texts;
        QString note;
        Run run;
        ReadLast readLast;
        const char* caller;
        const char* failureLog;  // logged before the error
    };

    ManualRunScreen(const Company& company, Setup setup, QWidget* parent = nullptr);

    // Starts a run unless one is going; what the button does.
    void runNow();
    bool busy() const { return state_.busy(); }
    QString statusText() const;
    QString lastText() const;
    // When the last run started here ended; empty before one has.
    QString endedText() const;
    QPushButton* runButton() const { return button_; }
    QProgressBar* busyBar() const { return busyBar_; }

protected:
    // Adds a block under the note, for what one screen shows besides the last run.
    void addSection(QWidget* section);
    // Called on the UI thread whenever the last time was read again: on opening and after a run,
    // also a failed one.
    virtual void lastReloaded() {}
    // The rows a screen lists as not got across and the local changes waiting to be sent: the
    // status line tells them.
    void setBacklog(std::size_t rowsNotSynced, std::size_t changesWaiting);
    // What a screen learns of the runs going whoever started them: `going` while one is, and once
    // none is, how the last ended (`failure` when it did not complete). The screen shows a run
    // going as its own, and reads the last time again once it ended.
    void showRunsGoing(bool going, std::optional<std::string> failure);

private:
    void loadLast();
    void refresh();

    std::string companyId_;
    Setup setup_;
    ManualRunState state_;
    QLabel* status_ = nullptr;
    QLabel* last_ = nullptr;
    QLabel* ended_ = nullptr;
    QProgressBar* busyBar_ = nullptr;
    QPushButton* button_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace qv
