#pragma once

#include "base/Json.h"
#include "domain/Company.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace qv {

class Sidebar;

// The main window's body once signed in: a top bar (company switcher, financial-year choice,
// settings menu), the sidebar, and the content area, which shows one screen at a time. Screens
// move within the area through changeScreen.
class MenuBarLayout : public QWidget {
    Q_OBJECT
public:
    // An empty frame with no company (tests of screens that only need changeScreen).
    explicit MenuBarLayout(QWidget* parent = nullptr);
    // Loads the tenant's companies, selects `companyId` (or the stored current company), its
    // caches and years, and shows its dashboard.
    MenuBarLayout(std::string tenantId, std::string companyId, QWidget* parent = nullptr);
    ~MenuBarLayout() override;

    // The main window enclosing `w`; nullptr when `w` is not shown inside one.
    static MenuBarLayout* of(QWidget* w);

    // Shows `screen` in the content area in place of the current one, which is deleted once the
    // event that asked for the change is done (a screen may ask to be replaced from its own
    // handler). The highlighted sidebar entry stays as it is. A current screen with unsaved input
    // is asked first; when the user keeps it, `screen` is dropped and the answer is false.
    bool changeScreen(QWidget* screen);
    // True when the screen shown may be left (see UnsavedInput::mayLeave).
    bool mayLeaveScreen();

    // The screen in the content area; nullptr while the area shows its progress indicator.
    QWidget* contentScreen() const { return content_; }
    QString selectedMenuLabel() const { return selectedMenuLabel_; }

    // What a sidebar entry does: its screen, for the selected company, and its label highlighted.
    void chooseMenu(const QString& label);
    // A settings menu entry by its value: "mode", "profile", "addBusiness", "general", "updates",
    // "logout".
    void handleSettingsAction(const QString& value);
    // Makes `company` the selected one (nothing when it is selected already).
    void switchCompany(const Company& company);
    // Reloads the company list, keeping the selection (after a company was saved).
    void reloadCompanies();

    const std::optional<Company>& selectedCompany() const { return selected_; }
    const std::vector<Company>& companies() const { return companies_; }
    const std::vector<Json>& years() const { return years_; }
    int selectedYearIndex() const { return selectedYear_; }
    QComboBox* yearBox() const { return yearBox_; }
    QMenu* companyMenu() const { return companyMenu_; }
    QMenu* settingsMenu() const { return settingsMenu_; }
    Sidebar* sidebar() const { return sidebar_; }
    bool isDarkMode() const { return dark_; }
    // True once the first screen is shown or the load has failed (tests).
    bool isSettled() const { return settled_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct YearLoad {
        std::vector<Json> years;
        int selected = -1;
    };

    std::string tenantId_;
    std::string receivedCompanyId_;
    std::vector<Company> companies_;
    std::optional<Company> selected_;
    std::vector<Json> years_;
    int selectedYear_ = -1;
    bool syncRunning_ = false;
    int syncListener_ = 0;
    bool dark_ = false;
    bool settled_ = false;

    QFrame* topBar_ = nullptr;
    QToolButton* companyButton_ = nullptr;
    QMenu* companyMenu_ = nullptr;
    QComboBox* yearBox_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    QMenu* settingsMenu_ = nullptr;
    Sidebar* sidebar_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QWidget* spinner_ = nullptr;
    QPointer<QWidget> content_;
    QString selectedMenuLabel_ = QStringLiteral("Dashboard");

    void buildFrame();
    void buildTopBar();
    void buildSettingsMenu();
    void addShortcuts();
    void startLoading();
    void loadCompanies(std::function<void()> then);
    void loadSelectedCompany();
    void showDashboard();
    void showFailure(const QString& text, const QString& menuLabel);
    void setYears(YearLoad load);
    // Reads the selected company's years again, keeping the chosen one (after a sync, which may
    // have closed or opened a year).
    void reloadYears();
    void chooseYear(int index);
    void refreshHeader();
    void refreshColours();
    void setMenuLabel(const QString& label);
    void replaceScreen(QWidget* screen);
    void clearContent();
    void logout();
    void openCompanyDialog(bool edit);
    void openGeneralSettings();
    void toggleDarkMode();
    static YearLoad loadYears(const std::string& companyId);
};

}  // namespace qv
