#pragma once

#include "domain/Company.h"
#include "services/settings/GeneralSettingsState.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace qv {

class TitleBar;

// The company's settings, one tab per category, each field built from its row (label, value type,
// options). Edits stay on screen until the tab is saved; saving applies them at once.
class GeneralSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettingsScreen(const Company& company, QWidget* parent = nullptr);

    void selectTab(int index);
    int selectedTab() const { return selectedTab_; }
    // Saves the selected tab (what "Save Changes" does).
    void saveSelectedTab();
    bool isLoading() const;
    const GeneralSettingsState& state() const { return state_; }
    QWidget* tabPage() const { return page_; }

signals:
    // The back arrow was used and the configuration reloaded: the main window should come back.
    void backRequested();

private:
    QWidget* buildBody();
    void load();
    void showTab();
    QWidget* fieldFor(const std::string& category, const ConfigModel& row, QWidget* parent);
    void goBack();
    // The title bar and the selected tab follow the configured accent colour.
    void applyAccent();

    Company company_;
    GeneralSettingsState state_;
    int selectedTab_ = 0;
    bool saving_ = false;

    TitleBar* titleBar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* loadError_ = nullptr;
    QListWidget* tabList_ = nullptr;
    QScrollArea* pageArea_ = nullptr;
    QWidget* page_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

}  // namespace qv
