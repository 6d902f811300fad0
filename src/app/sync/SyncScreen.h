#pragma once

#include "app/common/ManualRunScreen.h"
#include "services/sync/SyncIssues.h"

#include <vector>

class QLabel;
class QListWidget;

namespace qv {

// When the company was last brought up to date from the server, and "Sync Now" to push and pull
// at once. Below, the rows that did not get across, each with the reason and how to fix it.
class SyncScreen : public ManualRunScreen {
    Q_OBJECT
public:
    explicit SyncScreen(const Company& company, QWidget* parent = nullptr);

    static const ManualRunState::Texts& texts();

    // The listed rows, one line each: title, state and reason.
    QStringList issueLines() const;

protected:
    void lastReloaded() override;

private:
    void showIssues(const std::vector<SyncIssues::Issue>& issues);

    std::string companyId_;
    QWidget* issuesBox_ = nullptr;
    QLabel* issuesHeading_ = nullptr;
    QListWidget* issues_ = nullptr;
};

}  // namespace qv
