#pragma once

#include "app/common/ManualRunScreen.h"
#include "services/sync/SyncIssues.h"

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace qv {

// When the company was last brought up to date from the server, and "Sync Now" to push and pull
// at once. Below, the rows that did not get across, each with the reason and how to fix it.
class SyncScreen : public ManualRunScreen {
    Q_OBJECT
public:
    explicit SyncScreen(const Company& company, QWidget* parent = nullptr);
    ~SyncScreen() override;

    static const ManualRunState::Texts& texts();

    // Rows listed at first, and added by each "Show more".
    static constexpr int kIssuesPerPage = 100;

    // The listed rows, one line each: title, state and reason.
    QStringList issueLines() const;
    // Lists the next page of rows (what "Show more" does).
    void showMoreIssues();

protected:
    void lastReloaded() override;

private:
    struct IssuePage {
        std::vector<SyncIssues::Issue> issues;
        std::int64_t total = 0;  // rows not synced
        std::int64_t changesWaiting = 0;
        std::int64_t listed = 0;  // those and the postings undone
    };
    // Shows a sync of the company going in this process as running, whoever started it, and how
    // it ended once it has.
    void followSyncs();
    void loadIssues();
    void showIssues(const IssuePage& page);

    std::string companyId_;
    QWidget* issuesBox_ = nullptr;
    QLabel* issuesHeading_ = nullptr;
    QLabel* issuesHint_ = nullptr;
    QListWidget* issues_ = nullptr;
    QPushButton* moreIssues_ = nullptr;
    int issuesShown_ = kIssuesPerPage;
    int syncListener_ = 0;
};

}  // namespace qv
