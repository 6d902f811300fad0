/*
 * Shows a company's settings as a list of tabs beside a page of editable cards, and saves one tab
 * at a time. The rows are read on a worker into state_, and showTab builds the selected tab's page
 * from them. Each field reports its changes to state_ as they happen, so saveSelectedTab takes its
 * rows from there and not from the widgets. selectedTab_ is the one record of the open tab, while
 * page_ and saveButton_ are replaced whenever a tab is shown.
 */
#include "app/settings/GeneralSettingsScreen.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "base/AppLogger.h"
#include "domain/Constant.h"
#include "services/settings/ConfigService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kGeneralSettingsCaller = "GeneralSettingsScreen";
// Used for placing the cards as well as for stretching the columns, so both stay in step.
constexpr int kSettingsCardColumns = 3;

QIcon settingsSwatch(std::uint32_t argb) {
    QPixmap pixmap(14, 14);
    // A new pixmap has undefined contents, so it is cleared first to leave the corners around the
    // circle see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromRgba(argb));
    // The grey outline keeps very light colours visible against a light background.
    painter.setPen(QColor(0x9E, 0x9E, 0x9E));
    painter.drawEllipse(1, 1, 12, 12);
    return QIcon(pixmap);
}

// The tab entries' icons, in tab order.
constexpr QStyle::StandardPixmap kSettingsTabIcons[] = {
    QStyle::SP_FileIcon,          QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogListView,
    QStyle::SP_ArrowBack,         QStyle::SP_DirIcon,               QStyle::SP_DirHomeIcon,
    QStyle::SP_DriveFDIcon,       QStyle::SP_FileDialogInfoView,    QStyle::SP_DriveNetIcon,
    QStyle::SP_DesktopIcon};

}  // namespace

GeneralSettingsScreen::GeneralSettingsScreen(const Company& company, QWidget* parent)
    : QWidget(parent), company_(company), state_(company.companyId) {
    setObjectName(QStringLiteral("GeneralSettingsScreen"));
    AppLogger::i("INIT GENERAL Settings for " + company_.companyId, kGeneralSettingsCaller);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    titleBar_ = new TitleBar(QStringLiteral("General Settings"), true, this);
    connect(titleBar_, &TitleBar::backClicked, this, &GeneralSettingsScreen::goBack);
    layout->addWidget(titleBar_);

    pages_ = new QStackedWidget(this);
    auto* loading = new QWidget(pages_);
    auto* loadingLayout = new QVBoxLayout(loading);
    busy_ = new QProgressBar(loading);
    // An empty range turns the bar into an endless busy indicator, as no progress is known.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setMaximumWidth(240);
    loadingLayout->addWidget(busy_, 0, Qt::AlignCenter);
    loadError_ = new QLabel(loading);
    loadError_->setObjectName(QStringLiteral("settingsLoadError"));
    loadError_->setStyleSheet(QStringLiteral("color: #C62828;"));
    // Stays hidden unless loading fails, when it takes the place of the busy bar on this same
    // page.
    loadError_->hide();
    loadingLayout->addWidget(loadError_, 0, Qt::AlignCenter);
    // The order of these two pages matters: load and isLoading refer to the loading page as 0 and
    // the body as 1.
    pages_->addWidget(loading);
    pages_->addWidget(buildBody());
    layout->addWidget(pages_, 1);
    // Runs last because its callbacks use the title bar, the tab list and both pages.
    load();
}

// Also true after a failed load, because the error is shown on the loading page and the body is
// never reached.
bool GeneralSettingsScreen::isLoading() const { return pages_->currentIndex() == 0; }

QWidget* GeneralSettingsScreen::buildBody() {
    auto* body = new QWidget(pages_);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    tabList_ = new QListWidget(body);
    tabList_->setObjectName(QStringLiteral("settingsTabs"));
    tabList_->setFrameShape(QFrame::NoFrame);
    tabList_->setIconSize(QSize(18, 18));
    tabList_->setSpacing(2);
    const auto& tabs = GeneralSettingsState::tabs();
    // The same index reads the tab and its icon, so a new tab needs an icon at the same position
    // in kSettingsTabIcons.
    for (std::size_t i = 0; i < tabs.size(); ++i)
        tabList_->addItem(new QListWidgetItem(style()->standardIcon(kSettingsTabIcons[i]), QString::fromUtf8(tabs[i].label)));
    // Sized to the widest label, with 40 pixels added for margins, so that the page area gets all
    // the remaining width.
    tabList_->setFixedWidth(tabList_->sizeHintForColumn(0) + 40);
    connect(tabList_, &QListWidget::currentRowChanged, this, [this](int index) {
        // Reacts to a choice made in the list itself. When selectTab or load moves the row,
        // selectedTab_ already has that value, so the page is not built a second time; -1 means
        // that no row is current.
        if (index >= 0 && index != selectedTab_) selectTab(index);
    });
    row->addWidget(tabList_);
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    row->addWidget(divider);
    pageArea_ = new QScrollArea(body);
    pageArea_->setWidgetResizable(true);
    pageArea_->setFrameShape(QFrame::NoFrame);
    row->addWidget(pageArea_, 1);
    return body;
}

void GeneralSettingsScreen::load() {
    pages_->setCurrentIndex(0);
    AsyncTask::run(
        this, [companyId = company_.companyId] { return GeneralSettingsState::readAll(companyId); },
        [this](std::map<std::string, std::vector<ConfigModel>> rows) {
            // The rows have to be in place before showTab, which builds the fields from them.
            state_.setRows(std::move(rows));
            AppLogger::i("INIT GENERAL CONFIG " + QColor::fromRgba(ConfigService::instance().uiColor()).name().toStdString(),
                         kGeneralSettingsCaller);
            applyAccent();
            // The handler ignores this change because the row equals selectedTab_, which is why
            // showTab is called separately.
            tabList_->setCurrentRow(selectedTab_);
            showTab();
            // The body is revealed last, once its first page is complete.
            pages_->setCurrentIndex(1);
        },
        [this](const QString& error) {
            AppLogger::e("Loading settings failed: ", kGeneralSettingsCaller, error.toStdString());
            busy_->hide();
            loadError_->setText(QStringLiteral("Failed to load settings: ") + error);
            loadError_->show();
        });
}

// The colour is written into the style sheet as fixed text, so a changed accent shows up only when
// this runs again. That is why it is called after loading and after each successful save.
void GeneralSettingsScreen::applyAccent() {
    titleBar_->applyAccent();
    tabList_->setStyleSheet(
        QStringLiteral("QListWidget::item { padding: 6px; } QListWidget::item:selected { background: %1; color: white; }")
            .arg(AppColors::ui().name()));
}

void GeneralSettingsScreen::selectTab(int index) {
    if (index < 0 || index >= int(GeneralSettingsState::tabs().size())) return;
    // Set before the list's row changes, so that the currentRowChanged handler finds them equal
    // and does not call back into this method.
    selectedTab_ = index;
    tabList_->setCurrentRow(index);
    showTab();
}

// Builds the whole page anew from state_ each time. Nothing is read back from the old page,
// because its fields have already passed their changes to state_.edit.
void GeneralSettingsScreen::showTab() {
    const auto& tab = GeneralSettingsState::tabs()[std::size_t(selectedTab_)];
    // Created without a parent, because the scroll area takes ownership in setWidget at the end.
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("settingsPage"));
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(20, 16, 20, 16);
    auto* heading = new QLabel(QString::fromUtf8(tab.label), page_);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* rule = new QFrame(page_);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addWidget(rule);

    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    const auto& rows = state_.rowsOf(tab.category);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* card = new QFrame(page_);
        card->setFrameShape(QFrame::StyledPanel);
        card->setMinimumWidth(240);
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->addWidget(fieldFor(tab.category, rows[i], card));
        // Fills the grid row by row: card 4 goes to row 4 / 3 = 1 and column 4 % 3 = 1, the middle
        // of the second row.
        grid->addWidget(card, int(i) / kSettingsCardColumns, int(i) % kSettingsCardColumns);
    }
    // All three columns get the same stretch, so a section with one or two cards does not spread
    // them over the full width.
    for (int c = 0; c < kSettingsCardColumns; ++c) grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    if (rows.empty()) {
        auto* none = new QLabel(QStringLiteral("No settings in this section."), page_);
        none->setStyleSheet(QStringLiteral("color: #757575;"));
        column->addWidget(none);
    }
    column->addSpacing(12);
    saveButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save Changes"), page_);
    saveButton_->setObjectName(QStringLiteral("saveSettings"));
    saveButton_->setMinimumHeight(38);
    // The tab can be changed during a save, and the button built for the new page must then start
    // disabled too.
    saveButton_->setEnabled(!saving_);
    // A section without settings has nothing to save.
    saveButton_->setVisible(!rows.empty());
    connect(saveButton_, &QPushButton::clicked, this, &GeneralSettingsScreen::saveSelectedTab);
    column->addWidget(saveButton_);
    column->addStretch(1);
    pageArea_->setWidget(page_);  // deletes the previous tab's page

}

// Chooses the widget by the row's kind: a check box carrying its own label, or a caption above a
// text box or a drop-down list. The handlers copy the category and the configId instead of holding
// on to row, and each sends its new value to state_ as text. Every editor is named after the row's
// key.
QWidget* GeneralSettingsScreen::fieldFor(const std::string& category, const ConfigModel& row, QWidget* parent) {
    AppLogger::i("BUILD FIELD " + row.key + " value=\"" + row.value.value_or("") + "\" options=" + row.options.value_or(""),
                 kGeneralSettingsCaller);
    const QString label = QString::fromStdString(row.label);
    const std::string configId = row.configId;
    using Kind = GeneralSettingsState::FieldKind;
    const Kind kind = GeneralSettingsState::kindOf(row);
    if (kind == Kind::Toggle) {
        auto* toggle = new QCheckBox(label, parent);
        toggle->setObjectName(QString::fromStdString(row.key));
        toggle->setChecked(GeneralSettingsState::toggleOn(row));
        // Connected after setChecked, so that filling in the stored value does not count as an
        // edit.
        connect(toggle, &QCheckBox::toggled, this, [this, category, configId](bool on) {
            state_.edit(category, configId, on ? "true" : "false");
        });
        return toggle;
    }

    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label, box);
    caption->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(caption);
    if (kind == Kind::Text) {
        auto* edit = new QPlainTextEdit(QString::fromStdString(row.value.value_or("")), box);
        edit->setObjectName(QString::fromStdString(row.key));
        // Tab moves on to the next field instead of typing a tab character.
        edit->setTabChangesFocus(true);
        const int line = edit->fontMetrics().lineSpacing();
        edit->setMinimumHeight(line + 14);
        // The box may grow from one line to three, with 14 pixels for its frame and margins: a
        // line spacing of 16 gives heights from 30 to 62.
        edit->setMaximumHeight(3 * line + 14);
        caption->setBuddy(edit);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, category, configId] {
            state_.edit(category, configId, edit->toPlainText().toStdString());
        });
        layout->addWidget(edit);
        return box;
    }

    auto* choice = new QComboBox(box);
    choice->setObjectName(QString::fromStdString(row.key));
    choice->setPlaceholderText(QStringLiteral("Select"));
    if (kind == Kind::ColourChoice) {
        // The list shows colour names with a swatch, and it is the name, not the number, that is
        // passed to state_ when one is chosen.
        for (const auto& [name, argb] : Constant::colorMap()) choice->addItem(settingsSwatch(argb), QString::fromStdString(name));
    } else {
        for (const std::string& entry : GeneralSettingsState::choicesOf(row)) choice->addItem(QString::fromStdString(entry));
    }
    const std::optional<std::string> selected = GeneralSettingsState::selectedChoice(row);
    // Index -1 shows the "Select" placeholder. It is used when the row has no selected choice, and
    // findText also returns it when the value is not among the entries.
    choice->setCurrentIndex(selected ? choice->findText(QString::fromStdString(*selected)) : -1);
    caption->setBuddy(choice);
    // The activated signal comes only from the user's choice, so setting the index from code is
    // not taken for an edit.
    connect(choice, &QComboBox::activated, this, [this, choice, category, configId] {
        state_.edit(category, configId, choice->currentText().toStdString());
    });
    layout->addWidget(choice);
    return box;
}

void GeneralSettingsScreen::saveSelectedTab() {
    // A save in progress blocks another one, whichever tab is open, until one of the two callbacks
    // clears the flag.
    if (saving_) return;
    const std::string category = GeneralSettingsState::tabs()[std::size_t(selectedTab_)].category;
    std::vector<ConfigModel> rows = state_.rowsToSave(category);
    saving_ = true;
    if (saveButton_ != nullptr) saveButton_->setEnabled(false);
    AsyncTask::run(
        this, [rows, companyId = company_.companyId] { GeneralSettingsState::save(rows, companyId); },
        [this] {
            saving_ = false;
            // Looks up the button again through the member, because a tab change during the save
            // has replaced the one that was clicked.
            if (saveButton_ != nullptr) saveButton_->setEnabled(true);
            // A saved setting may have changed the accent, so the title bar and the tab list are
            // coloured again.
            applyAccent();
            SnackBar::show(this, QString::fromUtf8(GeneralSettingsState::kSaved), SnackBar::success(), 5000);
        },
        [this](const QString& error) {
            saving_ = false;
            // The edits stay in state_ and the button works again, so the user can simply retry.
            if (saveButton_ != nullptr) saveButton_->setEnabled(true);
            AppLogger::e("Saving settings failed: ", kGeneralSettingsCaller, error.toStdString());
            SnackBar::show(this, QStringLiteral("Failed to save settings: ") + error, SnackBar::failure(), 4000);
        });
}

// Reloads the company's configuration on a worker and leaves once that has ended, whether it
// worked or not, so a failure cannot hold the user on this screen. It saves nothing itself.
void GeneralSettingsScreen::goBack() {
    AsyncTask::run(
        this, [companyId = company_.companyId] { ConfigService::instance().loadAllConfigs(companyId); },
        [this] { emit backRequested(); },
        [this](const QString& error) {
            // The main window reloads the configuration itself; going back matters more.
            AppLogger::e("Reloading settings failed: ", kGeneralSettingsCaller, error.toStdString());
            emit backRequested();
        });
}

}  // namespace qv
