/*
 * Runs a GST return from choice to export, with the figures left to a ReturnScreenState. The
 * header writes the chosen year or dates into the state, generate() computes on a worker, and its
 * callback has showResult() fill the body and reveal the export button. A subclass passes its own
 * state to the constructor and may add menu entries or override showSections(). Messages from
 * computing and exporting go through showMessage(), and a failed or refused run leaves the earlier
 * result on show.
 */
#include "app/returns/ReturnScreen.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/Common.h"
#include "base/AppError.h"
#include "base/Clock.h"
#include "db/reports/ReportRepo.h"
#include "services/reports/ReportCells.h"
#include "services/settings/ConfigService.h"
#include "services/settings/StorageService.h"
#include "services/workbooks/WorkbookCancelled.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace qv {

namespace {

// Both work in local time: in a UTC+5:30 zone, 2027-03-31 becomes the instant 2027-03-30 18:30
// UTC, and dayOf turns it, or any later moment of that day, back into 2027-03-31.
QDate dayOf(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); }
std::int64_t msOf(const QDate& day) { return QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch(); }

QTableWidget* cardTable(const ReturnCard& card, QWidget* parent) {
    auto* table = new QTableWidget(static_cast<int>(card.rows.size()), 2, parent);
    table->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Value")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < static_cast<int>(card.rows.size()); ++row) {
        const auto& [label, value] = card.rows[static_cast<std::size_t>(row)];
        table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(label)));
        auto* cell = new QTableWidgetItem(QString::fromStdString(value));
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 1, cell);
    }
    return table;
}

}  // namespace

ReturnScreen::ReturnScreen(std::unique_ptr<ReturnScreenState> state, QWidget* parent)
    : QWidget(parent), state_(std::move(state)) {
    // The state is moved in first because buildHeader() and the placeholder read it. The
    // placeholder and the tabs have the same stretch, and the tabs stay hidden until there is a
    // result.
    auto* layout = new QVBoxLayout(this);
    body_ = layout;
    layout->addWidget(buildHeader());
    placeholder_ = new QLabel(QString::fromStdString(state_->prompt()), this);
    placeholder_->setAlignment(Qt::AlignCenter);
    problems_ = new QLabel(this);
    problems_->setWordWrap(true);
    problems_->setStyleSheet(QStringLiteral("color: #c62828;"));
    problems_->hide();
    tabs_ = new QTabWidget(this);
    tabs_->hide();
    layout->addWidget(placeholder_, 1);
    layout->addWidget(problems_);
    layout->addWidget(tabs_, 1);
}

ReturnScreen::~ReturnScreen() = default;

QWidget* ReturnScreen::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    auto* title = new QLabel(QString::fromStdString(state_->title()), header);
    QFont font = title->font();
    font.setPointSize(20);
    font.setBold(true);
    title->setFont(font);
    row->addWidget(title);
    // One of two sets of controls is built, and the other set's pointers stay null. showDates()
    // and applyPeriod() use the date controls unchecked, so they may run only in the dated form.
    if (state_->byYear()) {
        yearChoice_ = new QComboBox(header);
        for (int year : state_->years()) {
            yearChoice_->addItem(QStringLiteral("FY %1-%2").arg(year).arg(year + 1), year);
        }
        // Connected after filling, because the first item added becomes current and would
        // otherwise call setYear().
        connect(yearChoice_, &QComboBox::currentIndexChanged, this,
                [this](int) { state_->setYear(yearChoice_->currentData().toInt()); });
        row->addWidget(yearChoice_);
    } else {
        periodChoice_ = new QComboBox(header);
        periodChoice_->addItems({QStringLiteral("This Month"), QStringLiteral("Last Month"), QStringLiteral("Custom Range")});
        periodChoice_->setToolTip(QStringLiteral("Period"));
        periodChoice_->setMinimumWidth(180);
        connect(periodChoice_, &QComboBox::currentIndexChanged, this, &ReturnScreen::applyPeriod);
        row->addWidget(periodChoice_);
        from_ = new QDateEdit(header);
        to_ = new QDateEdit(header);
        const QString pattern =
            QString::fromStdString(ConfigService::instance().getValue("ui_date_format", "yyyy-MM-dd"));
        for (QDateEdit* edit : {from_, to_}) {
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(pattern);
            row->addWidget(edit);
        }
        from_->setToolTip(QStringLiteral("From"));
        to_->setToolTip(QStringLiteral("To"));
        periodDates_ = new QLabel(header);
        row->addWidget(periodDates_);
        // These signals also fire on setDate(), which is why showDates() blocks them.
        connect(from_, &QDateEdit::userDateChanged, this, [this](QDate day) { state_->period().pickFrom(msOf(day)); });
        connect(to_, &QDateEdit::userDateChanged, this, [this](QDate day) { state_->period().pickTo(msOf(day)); });
        showDates();
    }
    generateButton_ = new QPushButton(QStringLiteral("Generate"), header);
    connect(generateButton_, &QPushButton::clicked, this, &ReturnScreen::generate);
    row->addWidget(generateButton_);
    export_ = new QToolButton(header);
    export_->setText(QStringLiteral("Export"));
    export_->setToolTip(QStringLiteral("Export"));
    export_->setPopupMode(QToolButton::InstantPopup);
    exportMenu_ = new QMenu(export_);
    exportMenu_->addAction(QStringLiteral("Export as Excel"), this, &ReturnScreen::exportWorkbook);
    export_->setMenu(exportMenu_);
    // Stays hidden until showResult() finds a result to export.
    export_->hide();
    row->addWidget(export_);
    row->addStretch(1);
    return header;
}

// The index is cast straight to the kind, so the entries added in buildHeader() must keep the
// enum's order. One reading of the clock serves both the year and the preset, so they cannot
// straddle midnight.
void ReturnScreen::applyPeriod(int index) {
    const std::int64_t now = Clock::now();
    try {
        const auto [start, end] = ReportRepo::getFinancialYearRange(StorageService::getKey("selectedFY"), now);
        state_->period().apply(static_cast<ReturnPeriodChoice::Kind>(index), now, start, end);
    } catch (const std::exception& error) {
        // A stored year that cannot be read leaves the dates as they were.
        showMessage(QStringLiteral("Error: ") + QString::fromUtf8(error.what()), true);
    }
    showDates();
}

void ReturnScreen::showDates() {
    const bool custom = state_->period().kind() == ReturnPeriodChoice::Kind::customRange;
    // A preset may reach outside the selected year, so the days it took are always shown.
    periodDates_->setText(QString::fromStdString(state_->period().text(ReportCells::datePattern())));
    periodDates_->setVisible(!custom);
    std::optional<std::pair<std::int64_t, std::int64_t>> year;
    try {
        year = ReportRepo::getFinancialYearRange(StorageService::getKey("selectedFY"), Clock::now());
    } catch (const std::exception&) {
        // A stored year that cannot be read leaves the pickers unbounded; choosing a period says why.
    }
    for (QDateEdit* edit : {from_, to_}) {
        // setDateRange() can move a date that lies outside the new range; unblocked, that would
        // reach the state as a pick by the user.
        const QSignalBlocker quiet(edit);
        edit->setVisible(custom);
        // Days are picked inside the selected financial year.
        if (year) edit->setDateRange(dayOf(year->first), dayOf(year->second));
    }
    const QSignalBlocker quietFrom(from_);
    const QSignalBlocker quietTo(to_);
    // The range bounds what is displayed: a state date of 2027-04-01 in a year ending 2027-03-31
    // shows as 2027-03-31, and the block keeps the state's own value.
    from_->setDate(dayOf(state_->period().fromMs()));
    to_->setDate(dayOf(state_->period().toMs()));
}

void ReturnScreen::generate() {
    // The disabled button does not cover direct calls to this public method, and a second run
    // would work on the same shared state.
    if (generating_) return;
    setGenerating(true);
    // A year of documents takes a while: the return is computed on a worker, and the state stays
    // untouched by this screen until it is back.
    AsyncTask::run(
        this, [state = state_] { return state->generate(); },
        [this](const std::string& message) {
            // Released before the message is looked at, so a refusal also allows another try; an
            // empty message means success.
            setGenerating(false);
            if (!message.empty()) {
                showMessage(QString::fromStdString(message), true);
                return;
            }
            showResult();
        },
        [this](const QString& error) {
            setGenerating(false);
            showMessage(QStringLiteral("Failed: ") + error, true);
        });
}

void ReturnScreen::setGenerating(bool generating) {
    generating_ = generating;
    generateButton_->setEnabled(!generating);
    generateButton_->setText(generating ? QStringLiteral("Generating...") : QStringLiteral("Generate"));
    // Export is shut too, as it reads the state the worker is filling.
    export_->setEnabled(!generating);
}

void ReturnScreen::showResult() {
    // The old tabs go first, since showSections() only appends.
    tabs_->clear();
    showSections();
    const std::vector<std::string> problems = state_->problems();
    QStringList lines;
    for (const std::string& problem : problems) lines << QString::fromStdString(problem);
    problems_->setText(QStringLiteral("Check these documents:\n") + lines.join(QLatin1Char('\n')));
    // The label's heading is set even for an empty list, so visibility alone decides whether it
    // appears.
    problems_->setVisible(!problems.empty());
    placeholder_->hide();
    export_->setVisible(state_->hasResult());
}

void ReturnScreen::showSections() {
    for (const ReturnCard& card : state_->cards()) {
        tabs_->addTab(cardTable(card, tabs_), QString::fromStdString(card.title));
    }
    tabs_->show();
}

QString ReturnScreen::chooseFolder(const QString& title) {
    // An installed chooser replaces the desktop's dialog; both report a cancel as an empty string,
    // which callers treat as nothing to do.
    if (chooseFolder_) return chooseFolder_(this, title);
    return QFileDialog::getExistingDirectory(this, title);
}

void ReturnScreen::showMessage(const QString& text, bool failure) {
    Common::showSnackBar(this, text, failure ? AppColors::redAccent() : AppColors::green());
}

void ReturnScreen::exportWorkbook() {
    if (!state_->hasResult()) return;
    const QString folder =
        chooseFolder(QStringLiteral("Select folder to save %1 Excel").arg(QString::fromStdString(state_->name())));
    if (folder.isEmpty()) return;
    QProgressDialog progress(QStringLiteral("Writing the workbook..."), QStringLiteral("Cancel"), 0, 100, this);
    // The progress callback handles events in the middle of the export, so without modality a
    // click could start another run or export on this window.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    try {
        const auto path = state_->exportWorkbook(folder.toStdString(), [&](std::int64_t done, std::int64_t total) {
            // Multiplying first keeps the integer division useful: 250 of 1000 gives 25, where 250
            // / 1000 would give 0. A total of zero counts as finished.
            progress.setValue(total > 0 ? static_cast<int>(done * 100 / total) : 100);
            QApplication::processEvents();
            // False asks for a stop, and the cancelled export then arrives as WorkbookCancelled
            // below.
            return !progress.wasCanceled();
        });
        showMessage(QString::fromStdString(state_->savedText(path.string())), false);
    } catch (const WorkbookCancelled&) {
        showMessage(QStringLiteral("Export cancelled"), true);
    } catch (const std::exception& error) {
        showMessage(QStringLiteral("Failed: ") + QString::fromUtf8(error.what()), true);
    }
}

}  // namespace qv
