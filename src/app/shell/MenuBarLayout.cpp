/*
 * Runs the main window's frame: top bar, sidebar and the one screen shown in the content area.
 * Loading goes in steps: the companies are read, one is selected, then its years, accounts and
 * configuration are loaded and the Dashboard opens. Database work is handed to AsyncTask with
 * copied values, and its callbacks update the members and widgets. selected_ decides whether
 * screens can open at all, while settled_ is false during a load or switch and holds back
 * reloadYears. A screen is replaced only through replaceScreen or clearContent, with unsaved input
 * asked about beforehand where the user could lose some.
 */
#include "app/shell/MenuBarLayout.h"

#include "app/MainWindow.h"
#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/Common.h"
#include "app/common/ProgressDialog.h"
#include "app/common/SnackBar.h"
#include "app/company/CompanyDialog.h"
#include "app/navigation/UnsavedInput.h"
#include "app/settings/GeneralSettingsScreen.h"
#include "app/shell/AppTheme.h"
#include "app/shell/MenuBarLayoutState.h"
#include "app/shell/ScreenFactory.h"
#include "app/shell/ScreenLauncher.h"
#include "app/shell/FrameButton.h"
#include "app/shell/ShellIcons.h"
#include "app/shell/Sidebar.h"
#include "app/update/UpdateManager.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "db/ledger/AccountCacheService.h"
#include "db/masters/CompanyRepo.h"
#include "db/reports/MiscRepo.h"
#include "db/reports/ReportRepo.h"
#include "services/settings/ConfigService.h"
#include "services/settings/StorageService.h"
#include "services/sync/SyncRunNotifier.h"
#include "services/sync/SyncService.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {
constexpr const char* kMenuCaller = "MenuBarLayout";

// The preferences a company switch writes, so that a failed switch can put them back.
struct MenuBarPrefsSnapshot {
    // An empty optional records that the key was absent, which is different from a key holding an
    // empty text.
    std::optional<std::string> companyId;
    std::optional<std::string> currentCompany;
    std::optional<std::string> selectedFyId;
    std::optional<std::string> selectedFY;

    static MenuBarPrefsSnapshot take() {
        return {StorageService::getKey("company_id"), StorageService::getKey("currentCompany"),
                StorageService::getKey("selectedFyId"), StorageService::getKey("selectedFY")};
    }
    // Puts each key back as it was found. If selectedFyId did not exist when the snapshot was
    // taken, it is removed here and not stored as an empty value.
    void restore() const {
        const std::pair<const char*, const std::optional<std::string>*> keys[] = {
            {"company_id", &companyId}, {"currentCompany", &currentCompany},
            {"selectedFyId", &selectedFyId}, {"selectedFY", &selectedFY}};
        for (const auto& [key, value] : keys) {
            if (*value) {
                StorageService::addKey(key, **value);
            } else {
                StorageService::remove(key);
            }
        }
    }
};

// Falls back to the standard computer icon when the path is unset or empty, the file is gone, or
// the file cannot be read as an image.
QIcon menuBarCompanyIcon(const std::optional<std::string>& logoPath, const QStyle* style) {
    if (logoPath && !logoPath->empty() && QFileInfo::exists(QString::fromStdString(*logoPath))) {
        const QPixmap logo(QString::fromStdString(*logoPath));
        if (!logo.isNull()) return QIcon(logo);
    }
    return style->standardIcon(QStyle::SP_ComputerIcon);
}

// What the company read hands back: selected is an index into companies, and -1 means the list was
// empty.
struct CompanyLoad {
    std::vector<Company> companies;
    int selected = -1;
};

// One shortcut per main screen, in menu order.
constexpr std::pair<const char*, const char*> kMenuShortcuts[] = {
    {"Ctrl+1", "Dashboard"},   {"Ctrl+2", "Party"},        {"Ctrl+3", "Items"},   {"Ctrl+4", "Sale Invoice"},
    {"Ctrl+5", "Add Purchase"}, {"Ctrl+6", "Transaction"}, {"Ctrl+7", "Reports"}, {"Ctrl+8", "Backup"},
    {"Ctrl+9", "Sync"},
};
}  // namespace

// Builds the frame alone: no sync listener is registered and no loading starts, so chooseMenu does
// nothing as long as no company is selected.
MenuBarLayout::MenuBarLayout(QWidget* parent) : QWidget(parent) { buildFrame(); }

// Dark mode lasts as long as the window: a new one (after the settings page or a new login)
// starts light.
MenuBarLayout::~MenuBarLayout() {
    // The listener is registered only by the loading constructor, so zero means there is nothing
    // to remove.
    if (syncListener_ != 0) SyncRunNotifier::instance().removeListener(syncListener_);
    if (dark_) AppTheme::apply(false);
}

MenuBarLayout::MenuBarLayout(std::string tenantId, std::string companyId, QWidget* parent)
    : QWidget(parent), tenantId_(std::move(tenantId)), receivedCompanyId_(std::move(companyId)) {
    buildFrame();
    // A sync ends on a worker: the years are read again on this thread, and only while the window
    // is there (the application outlives it, the guard tells whether it is gone).
    syncListener_ = SyncRunNotifier::instance().addListener([self = QPointer<MenuBarLayout>(this)] {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self) self->reloadYears();
        }, Qt::QueuedConnection);
    });
    // After the first frame, so the window is up while the books load.
    QTimer::singleShot(0, this, &MenuBarLayout::startLoading);
}

// The search starts with the widget itself and climbs its parents, so a dialog whose parent is a
// screen finds the layout too. The result is null when w is null or no layout lies above it.
MenuBarLayout* MenuBarLayout::of(QWidget* w) {
    for (QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        if (auto* layout = qobject_cast<MenuBarLayout*>(p)) return layout;
    }
    return nullptr;
}

// Order matters here: refreshColours uses both the top bar and the sidebar without a null check,
// so it runs after both exist.
void MenuBarLayout::buildFrame() {
    ScreenLauncher::install();
    setObjectName(QStringLiteral("MenuBarLayout"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildTopBar();
    column->addWidget(topBar_);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    sidebar_ = new Sidebar(this);
    connect(sidebar_, &Sidebar::chosen, this, &MenuBarLayout::chooseMenu);
    // A collapsed sidebar leaves the header only the logo and the arrow.
    connect(sidebar_, &Sidebar::collapsedChanged, this, &MenuBarLayout::refreshHeader);
    row->addWidget(sidebar_);
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("contentArea"));
    area->setAutoFillBackground(true);
    contentLayout_ = new QVBoxLayout(area);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    auto* busy = new QProgressBar(area);
    // An equal minimum and maximum of zero makes the bar a busy indicator without a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(240);
    spinner_ = busy;
    contentLayout_->addWidget(spinner_, 0, Qt::AlignCenter);
    row->addWidget(area, 1);
    column->addLayout(row, 1);
    sidebar_->setSelectedLabel(selectedMenuLabel_);
    refreshColours();
    refreshHeader();
    addShortcuts();
}

void MenuBarLayout::buildTopBar() {
    topBar_ = new QFrame(this);
    topBar_->setObjectName(QStringLiteral("topBar"));
    auto* bar = new QHBoxLayout(topBar_);
    bar->setContentsMargins(10, 6, 10, 6);
    companyButton_ = new QToolButton(topBar_);
    companyButton_->setObjectName(QStringLiteral("companyHeader"));
    companyButton_->setToolTip(QStringLiteral("Switch Company"));
    companyButton_->setPopupMode(QToolButton::InstantPopup);
    companyButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    companyButton_->setIconSize(QSize(32, 32));
    companyButton_->setAutoRaise(true);
    companyMenu_ = new QMenu(companyButton_);
    companyButton_->setMenu(companyMenu_);
    bar->addWidget(companyButton_);
    bar->addStretch(1);
    auto* yearCaption = new QLabel(QStringLiteral("Financial Year"), topBar_);
    bar->addWidget(yearCaption);
    yearBox_ = new QComboBox(topBar_);
    yearBox_->setObjectName(QStringLiteral("financialYear"));
    yearBox_->setMinimumWidth(190);
    yearCaption->setBuddy(yearBox_);
    // activated fires only for a choice by the user, so filling the box or setting its index in
    // code does not come back to chooseYear.
    connect(yearBox_, qOverload<int>(&QComboBox::activated), this, &MenuBarLayout::chooseYear);
    bar->addWidget(yearBox_);
    settingsButton_ = new QToolButton(topBar_);
    settingsButton_->setObjectName(QStringLiteral("settingsButton"));
    settingsButton_->setToolTip(QStringLiteral("Settings"));
    settingsButton_->setIcon(ShellIcons::menuDots(Qt::white));
    settingsButton_->setIconSize(QSize(22, 22));
    settingsButton_->setPopupMode(QToolButton::InstantPopup);
    FrameButton::makeFlat(settingsButton_);
    settingsMenu_ = new QMenu(settingsButton_);
    settingsButton_->setMenu(settingsMenu_);
    // Rebuilding at each opening keeps the entries current. The direct call below fills the menu
    // once beforehand, so it is not empty before its first opening.
    connect(settingsMenu_, &QMenu::aboutToShow, this, &MenuBarLayout::buildSettingsMenu);
    buildSettingsMenu();
    bar->addWidget(settingsButton_);
}

void MenuBarLayout::buildSettingsMenu() {
    settingsMenu_->clear();
    // The value is the key that handleSettingsAction compares, so an entry added here needs a
    // branch with the same text there.
    auto add = [this](const QString& text, QStyle::StandardPixmap icon, const QString& value) {
        QAction* action = settingsMenu_->addAction(style()->standardIcon(icon), text);
        action->setData(value);
        connect(action, &QAction::triggered, this, [this, value] {
            // After the menu has closed, so a dialog opened here is not under it.
            QTimer::singleShot(0, this, [this, value] { handleSettingsAction(value); });
        });
    };
    // The entry names the mode it switches to, not the one in use.
    add(dark_ ? QStringLiteral("Light Mode") : QStringLiteral("Dark Mode"), QStyle::SP_DesktopIcon, QStringLiteral("mode"));
    settingsMenu_->addSeparator();
    add(QStringLiteral("Business Profile"), QStyle::SP_FileDialogInfoView, QStringLiteral("profile"));
    add(QStringLiteral("Add Business"), QStyle::SP_FileDialogNewFolder, QStringLiteral("addBusiness"));
    add(QStringLiteral("General Settings"), QStyle::SP_FileDialogDetailedView, QStringLiteral("general"));
    settingsMenu_->addSeparator();
    add(QStringLiteral("Check for Updates"), QStyle::SP_BrowserReload, QStringLiteral("updates"));
    add(QStringLiteral("Logout"), QStyle::SP_DialogCloseButton, QStringLiteral("logout"));
}

void MenuBarLayout::addShortcuts() {
    for (const auto& [keys, label] : kMenuShortcuts) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
        connect(shortcut, &QShortcut::activated, this, [this, label = QString::fromLatin1(label)] { chooseMenu(label); });
    }
    auto* search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(search, &QShortcut::activated, this, [this] {
        // A collapsed sidebar is expanded first, because the focus is about to go to its search
        // box.
        if (sidebar_->isCollapsed()) sidebar_->setCollapsed(false);
        sidebar_->searchBox()->setFocus();
        sidebar_->searchBox()->selectAll();
    });
    auto* collapse = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), this);
    connect(collapse, &QShortcut::activated, this, [this] { sidebar_->setCollapsed(!sidebar_->isCollapsed()); });
}

void MenuBarLayout::startLoading() {
    // Not awaited: the books load while the manifest is fetched.
    UpdateManager::checkAndHandleUpdate(this, false);
    loadCompanies([this] {
        // This runs once the companies are in place. The selection is empty only when the tenant
        // has no company.
        if (selected_) {
            loadSelectedCompany();
        } else {
            settled_ = true;  // no company: the area keeps its progress indicator
        }
    });
}

// Reads the tenant's companies and picks the one to select. The ids are copied before the task
// starts, so the worker does not touch the members. The callback `then` may be empty and runs only
// when the read succeeded, which includes an empty list.
void MenuBarLayout::loadCompanies(std::function<void()> then) {
    const std::string selectedId = selected_ ? selected_->companyId : std::string();
    AsyncTask::run(
        this,
        [tenantId = tenantId_, receivedId = receivedCompanyId_, selectedId] {
            CompanyLoad load;
            load.companies = CompanyRepo::getCompanies(tenantId);
            AppLogger::i("companyCount ----------- " + std::to_string(load.companies.size()), kMenuCaller);
            // Returning here leaves selected at -1, which the callback takes as no company. It
            // also keeps the code below from indexing an empty list.
            if (load.companies.empty()) return load;
            AppLogger::i("Company id received: " + receivedId, kMenuCaller);
            load.selected = MenuBarLayoutState::chooseCompany(load.companies, selectedId, receivedId,
                                                              StorageService::getKey("currentCompany"));
            const Company& chosen = load.companies[static_cast<std::size_t>(load.selected)];
            // The chosen company is stored as just read, so the preference picks up changes made
            // to its record since it was last written.
            StorageService::addKey("currentCompany", chosen.toJson().dump());
            AppLogger::i("Selected company: " + chosen.companyName, kMenuCaller);
            return load;
        },
        [this, then = std::move(then)](CompanyLoad load) {
            // The list is moved first, and the index then applies to companies_. With selected at
            // 1, the second entry of companies_ becomes the selected company.
            companies_ = std::move(load.companies);
            if (load.selected < 0) {
                selected_.reset();
                clearContent();
            } else {
                selected_ = companies_[static_cast<std::size_t>(load.selected)];
            }
            refreshHeader();
            if (then) then();
        },
        [this](const QString& error) {
            AppLogger::i("Error loading companies: " + error.toStdString(), kMenuCaller);
            showFailure(QStringLiteral("Error loading companies: ") + error, selectedMenuLabel_);
        });
}

// Runs on the worker during a first load and a switch, so it uses no members. It not only reads
// the years but also stores the chosen one, which means a caller that may still fail has to
// restore the earlier preference itself, as switchCompany does through its snapshot.
MenuBarLayout::YearLoad MenuBarLayout::loadYears(const std::string& companyId) {
    AppLogger::i("_loadFinancialYears Year=============", kMenuCaller);
    YearLoad load;
    load.years = ReportRepo::getFinancialYears(companyId);
    load.selected = MenuBarLayoutState::chooseYear(load.years, Clock::now());
    // A company without years keeps no other company's year.
    MenuBarLayoutState::storeSelectedYear(load.selected < 0 ? nullptr : &load.years[static_cast<std::size_t>(load.selected)]);
    if (load.selected >= 0) {
        AppLogger::i("Financial Year id set as " +
                         MenuBarLayoutState::yearId(load.years[static_cast<std::size_t>(load.selected)]),
                     kMenuCaller);
    }
    return load;
}

// Needs a selected company, since selected_ is read without a check. The id is copied for the
// worker and reused in the callback, so both halves work on the same company.
void MenuBarLayout::loadSelectedCompany() {
    const std::string companyId = selected_->companyId;
    AsyncTask::run(
        this,
        [companyId] {
            if (const std::optional<std::string> tenantId = StorageService::getKey("tenant_id")) MiscRepo::getTenant(*tenantId);
            AccountCacheService::instance().load(companyId);
            return loadYears(companyId);
        },
        [this, companyId](YearLoad load) {
            // Configuration listeners are screens: they are told on this thread.
            ConfigService::instance().loadAllConfigs(companyId);
            refreshColours();
            setYears(std::move(load));
            showDashboard();
        },
        [this](const QString& error) {
            AppLogger::e("Loading the company failed", kMenuCaller, error.toStdString());
            showFailure(QStringLiteral("Failed to load the company: ") + error, selectedMenuLabel_);
        });
}

void MenuBarLayout::showDashboard() {
    // Set before the screen is opened, so a sync that ends from now on may reload the years again.
    settled_ = true;
    chooseMenu(QStringLiteral("Dashboard"));
}

// Shows the text in place of a screen and ends the loading state. The label is created without a
// parent, because changeScreen takes ownership of it. The menu label is passed separately: a
// failed load keeps the current one, a failed switch shows "Error".
void MenuBarLayout::showFailure(const QString& text, const QString& menuLabel) {
    settled_ = true;
    auto* message = new QLabel(text);
    message->setObjectName(QStringLiteral("loadFailure"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(AppColors::warningText().name()));
    changeScreen(message);
    setMenuLabel(menuLabel);
}

// Keeps years_ and the box in step, one entry per year in the same order, because chooseYear uses
// the box's index directly on years_. An index of -1 leaves the box without a choice.
void MenuBarLayout::setYears(YearLoad load) {
    years_ = std::move(load.years);
    selectedYear_ = load.selected;
    QSignalBlocker block(yearBox_);
    yearBox_->clear();
    for (const Json& year : years_) yearBox_->addItem(MenuBarLayoutState::yearEntryText(year));
    yearBox_->setCurrentIndex(selectedYear_);
}

// Reads the years again after a sync while trying to keep the user's choice. Unlike loadYears, the
// worker only reads. Storing waits for the callback, which first checks that the result still
// belongs to the selected company, so a late answer cannot overwrite another company's year.
void MenuBarLayout::reloadYears() {
    // While a company loads or switches, that load reads the years itself.
    if (!selected_ || !settled_) return;
    const std::string companyId = selected_->companyId;
    // The year is remembered by id, because its position can shift when the sync adds or removes
    // years. With selectedYear_ at 2 this is the id of the third entry, and with -1 it is empty.
    const std::string keptId =
        selectedYear_ >= 0 ? MenuBarLayoutState::yearId(years_[static_cast<std::size_t>(selectedYear_)]) : std::string();
    AsyncTask::run(
        this,
        [companyId, keptId] {
            YearLoad load;
            load.years = ReportRepo::getFinancialYears(companyId);
            load.selected = MenuBarLayoutState::chooseYear(load.years, Clock::now(), keptId);
            return load;
        },
        [this, companyId](YearLoad load) {
            // The company may have changed, or a switch may have begun, while the worker was
            // reading. The result is then dropped.
            if (!selected_ || selected_->companyId != companyId || !settled_) return;
            // The stored year carries its status, which screens read: it is stored again as now read.
            MenuBarLayoutState::storeSelectedYear(load.selected < 0 ? nullptr
                                                                    : &load.years[static_cast<std::size_t>(load.selected)]);
            setYears(std::move(load));
        },
        [](const QString& error) {
            // Only logged: the years already shown stay in use, and the open screen is not
            // disturbed.
            AppLogger::e("Reading the financial years again failed", kMenuCaller, error.toStdString());
        });
}

void MenuBarLayout::chooseYear(int index) {
    if (index < 0 || index >= static_cast<int>(years_.size())) return;
    try {
        // Stored before selectedYear_ changes, so that if storing throws, selectedYear_ still
        // holds the old index and the box can be set back to it.
        MenuBarLayoutState::storeSelectedYear(&years_[static_cast<std::size_t>(index)]);
        selectedYear_ = index;
    } catch (const std::exception& e) {
        SnackBar::show(this, QStringLiteral("Saving the financial year failed: ") + QString::fromUtf8(e.what()),
                       SnackBar::failure());
        QSignalBlocker block(yearBox_);
        yearBox_->setCurrentIndex(selectedYear_);
    }
}

// Opens the screen for a menu label, whether it comes from the sidebar, a shortcut or the end of a
// load. The user is asked about unsaved input before the new screen is created, and replaceScreen
// is called directly because changeScreen would ask a second time.
void MenuBarLayout::chooseMenu(const QString& label) {
    // While no company is selected the area keeps its progress indicator.
    if (!selected_) return;
    if (!mayLeaveScreen()) {
        // The sidebar may already mark the new entry, so the mark returns to the screen that
        // stays.
        sidebar_->setSelectedLabel(selectedMenuLabel_);
        return;
    }
    replaceScreen(ScreenFactory::create(label, *selected_));
    setMenuLabel(label);
}

void MenuBarLayout::setMenuLabel(const QString& label) {
    selectedMenuLabel_ = label;
    sidebar_->setSelectedLabel(label);
}

bool MenuBarLayout::mayLeaveScreen() { return UnsavedInput::mayLeave(content_); }

// Takes ownership of the screen passed in: when the user refuses to leave, it is deleted and false
// comes back, so a caller must not use it afterwards. False also comes back for null or for the
// screen already shown, and then nothing is deleted.
bool MenuBarLayout::changeScreen(QWidget* screen) {
    if (screen == nullptr || screen == content_) return false;
    if (!mayLeaveScreen()) {
        screen->deleteLater();
        return false;
    }
    replaceScreen(screen);
    return true;
}

// Swaps the screens without asking, so callers check mayLeaveScreen first. The new screen must not
// be null, since it is used at once.
void MenuBarLayout::replaceScreen(QWidget* screen) {
    if (content_) {
        content_->hide();
        contentLayout_->removeWidget(content_);
        // Deleted later and not at once, because the request can come from a signal of the old
        // screen itself, whose code is then still running.
        content_->deleteLater();
    }
    spinner_->hide();
    content_ = screen;
    screen->setParent(contentLayout_->parentWidget());
    contentLayout_->addWidget(screen, 1);
    screen->show();
}

// Removes the screen and shows the progress indicator again. It does not ask about unsaved input
// either; switchCompany does that before calling it.
void MenuBarLayout::clearContent() {
    if (content_) {
        content_->hide();
        contentLayout_->removeWidget(content_);
        content_->deleteLater();
        content_ = nullptr;
    }
    spinner_->show();
}

// Clears the area, then lets a worker write the new company's preferences, read its years, sync
// and load its accounts. selected_ changes only in the success callback, so after a failure the
// previous company is still the selected one.
void MenuBarLayout::switchCompany(const Company& company) {
    if (selected_ && selected_->companyId == company.companyId) return;
    if (!mayLeaveScreen()) {
        refreshHeader();  // the menu's tick goes back to the company kept
        return;
    }
    clearContent();
    setMenuLabel(QStringLiteral("Loading\u2026"));
    // From here until showDashboard or showFailure, a sync that ends does not start a reload of
    // the years.
    settled_ = false;
    // Only the switch that finds no sync running starts one, and only that switch clears the flag.
    // If a second switch begins while the first is still syncing, its runSync is false: it skips
    // the sync and leaves syncRunning_ set for the first to clear.
    const bool runSync = !syncRunning_;
    syncRunning_ = true;
    const std::string previousId = selected_ ? selected_->companyId : std::string();
    AsyncTask::run(
        this,
        [company, runSync, previous = MenuBarPrefsSnapshot::take(), previousId] {
            try {
                StorageService::addKey("company_id", company.companyId);
                StorageService::addKey("currentCompany", company.toJson().dump());
                YearLoad load = loadYears(company.companyId);
                // The sync logs its own failures: an unreachable server does not stop the switch.
                if (runSync) SyncService().sync(company.companyId);
                // Loaded after the sync, so the cache is filled from the books as the sync left
                // them.
                AccountCacheService::instance().load(company.companyId);
                return load;
            } catch (...) {
                // The previous company stays selected, so its preferences and caches come back.
                previous.restore();
                // There is no cache to bring back when no company was selected before. The
                // exception is then thrown on, so that the failure callback runs.
                if (!previousId.empty()) AccountCacheService::instance().load(previousId);
                throw;
            }
        },
        [this, company, runSync](YearLoad load) {
            if (runSync) syncRunning_ = false;
            ConfigService::instance().loadAllConfigs(company.companyId);
            selected_ = company;
            refreshHeader();
            refreshColours();
            setYears(std::move(load));
            showDashboard();
        },
        [this, runSync](const QString& error) {
            if (runSync) syncRunning_ = false;
            AppLogger::i("Switch company failed: " + error.toStdString(), kMenuCaller);
            showFailure(QStringLiteral("Failed to switch company"), QStringLiteral("Error"));
        });
}

// With no follow-up step, this refreshes the list, the selected company's details and the header,
// and leaves the open screen alone unless no company remains.
void MenuBarLayout::reloadCompanies() { loadCompanies({}); }

// Rebuilds the company button and its menu from companies_ and selected_, so it has to run after
// either changes. Without a company the button reads "My Company" with an empty second line.
void MenuBarLayout::refreshHeader() {
    const QString name = selected_ && !selected_->companyName.empty() ? QString::fromStdString(selected_->companyName)
                                                                      : QStringLiteral("My Company");
    const QString email = selected_ ? QString::fromStdString(selected_->email.value_or("")) : QString();
    companyButton_->setText(sidebar_ != nullptr && sidebar_->isCollapsed() ? QString() : name + QLatin1Char('\n') + email);
    companyButton_->setIcon(menuBarCompanyIcon(selected_ ? selected_->logoPath : std::nullopt, style()));
    companyMenu_->clear();
    for (const Company& company : companies_) {
        const bool current = selected_ && selected_->companyId == company.companyId;
        QAction* action = companyMenu_->addAction(menuBarCompanyIcon(company.logoPath, style()),
                                                  QString::fromStdString(company.companyName));
        action->setData(QString::fromStdString(company.companyId));
        action->setCheckable(true);
        action->setChecked(current);
        if (current) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        }
        // The company is captured by value, because companies_ is replaced at each reload while
        // the action can still be waiting in the menu.
        connect(action, &QAction::triggered, this, [this, company] { switchCompany(company); });
    }
}

// The selectors name topBar, so the white text reaches only labels and tool buttons inside it and
// not the year box.
void MenuBarLayout::refreshColours() {
    const QColor ui = AppColors::ui();
    topBar_->setStyleSheet(QStringLiteral("QFrame#topBar { background: %1; } QFrame#topBar QLabel,"
                                          " QFrame#topBar QToolButton { color: white; }")
                               .arg(ui.name()));
    // A factor of 115 divides the colour's brightness by 1.15, so a brightness of 230 becomes 200
    // and the sidebar stands out from the bar.
    sidebar_->setColour(ui.darker(115));
}

// The settings menu reaches this through a zero timer, after the triggered signal has returned.
// Rebuilding the menu here therefore does not delete the entry whose signal is still being
// handled.
void MenuBarLayout::toggleDarkMode() {
    dark_ = !dark_;
    AppTheme::apply(dark_);
    buildSettingsMenu();
}

void MenuBarLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At a width of 599 the sidebar turns narrow, and at 600 it is back to normal.
    sidebar_->setNarrow(width() < 600);
}

// Carries out the entry whose value buildSettingsMenu attached. A value without a branch does
// nothing.
void MenuBarLayout::handleSettingsAction(const QString& value) {
    if (value == QStringLiteral("logout")) {
        logout();
    } else if (value == QStringLiteral("profile")) {
        openCompanyDialog(true);
    } else if (value == QStringLiteral("addBusiness")) {
        openCompanyDialog(false);
    } else if (value == QStringLiteral("mode")) {
        toggleDarkMode();
    } else if (value == QStringLiteral("general")) {
        openGeneralSettings();
    } else if (value == QStringLiteral("updates")) {
        UpdateManager::checkAndHandleUpdate(this, true);
    }
}

void MenuBarLayout::openGeneralSettings() {
    MainWindow* window = MainWindow::of(this);
    // The question about unsaved input comes last, so the user is not asked when the settings
    // could not open anyway.
    if (!selected_ || window == nullptr || !mayLeaveScreen()) return;
    // The settings fill the window; leaving them builds the main window anew, so every screen
    // reads the saved settings from the start.
    auto* settings = new GeneralSettingsScreen(*selected_);
    // The connection belongs to the window, and the handler uses only the window and a copied id.
    // It does not depend on this layout, which showMain replaces.
    connect(settings, &GeneralSettingsScreen::backRequested, window, [window, companyId = selected_->companyId] {
        window->showMain(StorageService::getKey("tenant_id").value_or(""), companyId);
    });
    window->pushPage(settings);
}

// Editing hands the dialog the selected company, creating hands it none. The dialog gets
// reloadCompanies as its callback, which brings the list and header up to date. exec waits here
// until the dialog closes, so the local object outlives its use.
void MenuBarLayout::openCompanyDialog(bool edit) {
    CompanyDialog dialog(edit ? CompanyDialog::Mode::Edit : CompanyDialog::Mode::Create,
                         edit ? selected_ : std::nullopt, [this] { reloadCompanies(); }, this);
    dialog.exec();
}

// Asks about unsaved input, then for confirmation, and only then shows the progress dialog. The
// actual logout follows one second later.
void MenuBarLayout::logout() {
    if (!mayLeaveScreen()) return;
    if (!Common::showConfirmDialog(this, QStringLiteral("Logout"), QStringLiteral("Are you sure you want to Logout ?"))) {
        return;
    }
    ProgressDialog* progress = ProgressDialog::showOver(this);
    // Tied to this layout, so the step is dropped if the layout is destroyed within that second.
    QTimer::singleShot(1000, this, [this, progress] {
        try {
            StorageService::logout();
        } catch (const std::exception& e) {
            // The progress dialog is closed before the message appears, and the user stays in the
            // current window.
            progress->finish();
            SnackBar::show(this, QStringLiteral("Logout failed: ") + QString::fromUtf8(e.what()), SnackBar::failure());
            return;
        }
        progress->finish();
        if (MainWindow* window = MainWindow::of(this)) window->showLogin();
    });
}

}  // namespace qv
