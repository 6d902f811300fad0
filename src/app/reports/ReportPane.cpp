#include "app/reports/ReportPane.h"

#include "app/common/AsyncTask.h"
#include "app/common/PagedLoader.h"
#include "app/common/SnackBar.h"
#include "app/reports/FilterDialog.h"
#include "base/Clock.h"
#include "db/masters/PartyRepo.h"
#include "pdf/reports/ReportPdf.h"
#include "services/reports/ReportCells.h"
#include "services/reports/ReportPeriod.h"
#include "services/reports/ReportWorkbook.h"
#include "services/reports/ReportYear.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

QDate dateOf(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); }
std::int64_t msOf(const QDate& date) { return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch(); }

// Writes the export of `rows`; returns the file's path. The file appears only when written whole.
QString writeExport(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows, bool pdf,
                    const QString& folder) {
    const std::string pattern = ReportCells::datePattern();
    const QString path = QDir(folder).filePath(QString::fromStdString(spec.fileStem(inputs)) + (pdf ? ".pdf" : ".xlsx"));
    if (!pdf) {
        ReportWorkbook::write(path.toStdString(), spec.sheetName, ReportWorkbook::headers(spec),
                              ReportWorkbook::lines(spec, rows, pattern));
        return path;
    }
    const QByteArray bytes = ReportPdf::write(spec, inputs, rows, pattern);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw AppError("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    }
    return path;
}

}  // namespace

ReportPane::ReportPane(ReportDefinition spec, const Company& company, QWidget* parent)
    : QWidget(parent), state_(std::move(spec)), company_(company) {
    setObjectName(QString::fromStdString(state_.spec().title));
    loader_ = new PagedLoader(state_.pageSize(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildHeader());
    busy_ = new QProgressBar(this);
    busy_->setRange(0, 0);
    busy_->setMaximumHeight(6);
    busy_->setTextVisible(false);
    layout->addWidget(busy_);
    body_ = new QStackedWidget(this);
    table_ = new QTreeWidget(body_);
    table_->setRootIsDecorated(false);
    table_->setAlternatingRowColors(true);
    table_->setUniformRowHeights(true);
    QStringList titles;
    for (const ReportColumn& column : state_.spec().columns) titles << QString::fromStdString(column.title);
    table_->setHeaderLabels(titles);
    table_->header()->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: bold; background: palette(alternate-base); }"));
    message_ = new QLabel(body_);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    body_->addWidget(table_);
    body_->addWidget(message_);
    layout->addWidget(body_, 1);
    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("reportTotals"));
    totals_->setStyleSheet(QStringLiteral("background: rgba(0,128,128,25); color: #00695c; font-weight: bold; padding: 8px;"));
    layout->addWidget(totals_);

    loader_->attach(table_->verticalScrollBar());
    connect(loader_, &PagedLoader::changed, this, [this] {
        if (!state_.filtered()) state_.setRows(loader_->rows());
        showRows();
        refreshBusy();
    });
    connect(loader_, &PagedLoader::failed, this, [this](const QString& error) {
        showMessage(QStringLiteral("Error: ") + error);
        refreshBusy();
    });
    if (state_.spec().control == ReportDefinition::Control::Party) {
        loadParties();
        showMessage(QString::fromStdString(state_.spec().emptyText));
    } else {
        load();
    }
}

QWidget* ReportPane::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    auto* title = new QLabel(QString::fromStdString(state_.spec().title), header);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.5);
    title->setFont(font);
    row->addWidget(title);
    row->addWidget(buildControls());
    row->addStretch();
    if (!state_.spec().filterFields.empty()) {
        filterButton_ = new QPushButton(QStringLiteral("Filter"), header);
        connect(filterButton_, &QPushButton::clicked, this, &ReportPane::openFilter);
        row->addWidget(filterButton_);
        clearButton_ = new QPushButton(QStringLiteral("Clear Filters"), header);
        clearButton_->setVisible(false);
        connect(clearButton_, &QPushButton::clicked, this, &ReportPane::clearFilter);
        row->addWidget(clearButton_);
    }
    if (state_.spec().fileStem) {
        auto* exportButton = new QToolButton(header);
        exportButton->setText(QStringLiteral("Export"));
        exportButton->setToolTip(QStringLiteral("Export Options"));
        exportButton->setPopupMode(QToolButton::InstantPopup);
        exportButton->setStyleSheet(QStringLiteral("QToolButton { background: #2e7d32; color: white; padding: 4px 10px; }"));
        auto* menu = new QMenu(exportButton);
        menu->addAction(QStringLiteral("Export as Excel"), this, [this] { exportTo(false); });
        menu->addAction(QStringLiteral("Export as PDF"), this, [this] { exportTo(true); });
        exportButton->setMenu(menu);
        row->addWidget(exportButton);
    }
    return header;
}

QWidget* ReportPane::buildControls() {
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    switch (state_.spec().control) {
    case ReportDefinition::Control::Period: {
        period_ = new QComboBox(controls);
        period_->addItems({ReportPeriod::kToday, ReportPeriod::kThisMonth, ReportPeriod::kThisYear, ReportPeriod::kCustom});
        period_->setCurrentText(ReportPeriod::kThisMonth);
        from_ = new QDateEdit(controls);
        to_ = new QDateEdit(controls);
        for (QDateEdit* edit : {from_, to_}) {
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QString::fromStdString(ReportCells::datePattern()));
            edit->setVisible(false);
        }
        row->addWidget(new QLabel(QStringLiteral("Period"), controls));
        row->addWidget(period_);
        row->addWidget(from_);
        row->addWidget(to_);
        connect(period_, &QComboBox::currentTextChanged, this, [this] { load(); });
        for (QDateEdit* edit : {from_, to_}) {
            connect(edit, &QDateEdit::editingFinished, this, [this] {
                if (from_->date() > to_->date()) {
                    SnackBar::show(this, QStringLiteral("Start date cannot be after end date"), SnackBar::failure());
                    return;
                }
                load();
            });
        }
        break;
    }
    case ReportDefinition::Control::AsOn: {
        asOn_ = new QDateEdit(controls);
        asOn_->setCalendarPopup(true);
        asOn_->setDisplayFormat(QString::fromStdString(ReportCells::datePattern()));
        asOn_->setDate(QDate::currentDate());
        row->addWidget(new QLabel(QStringLiteral("As on:"), controls));
        row->addWidget(asOn_);
        auto* generate = new QPushButton(QStringLiteral("Generate"), controls);
        connect(generate, &QPushButton::clicked, this, [this] { load(); });
        row->addWidget(generate);
        break;
    }
    case ReportDefinition::Control::Party: {
        party_ = new QComboBox(controls);
        party_->setEditable(true);
        party_->setMinimumWidth(260);
        party_->lineEdit()->setPlaceholderText(
            QString::fromStdString("Search " + state_.spec().partyType + " By Name/Mobile..."));
        party_->completer()->setFilterMode(Qt::MatchContains);
        party_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        row->addWidget(party_);
        auto* generate = new QPushButton(QStringLiteral("Generate"), controls);
        connect(generate, &QPushButton::clicked, this, [this] { load(); });
        row->addWidget(generate);
        break;
    }
    case ReportDefinition::Control::None:
        break;
    }
    return controls;
}

void ReportPane::loadParties() {
    ++pendingTasks_;
    AsyncTask::run(
        this,
        [type = state_.spec().partyType, companyId = company_.companyId] {
            return PartyRepo::getCustomersList("", type, companyId);
        },
        [this](const std::vector<Party>& parties) {
            --pendingTasks_;
            parties_.clear();
            for (const Party& party : parties) {
                if (!party.accountId || party.accountId->empty()) continue;
                parties_.emplace_back(party.partyName, *party.accountId);
                party_->addItem(QString::fromStdString(party.partyName));
            }
            party_->setCurrentIndex(-1);
            refreshBusy();
        },
        [this](const QString& error) {
            --pendingTasks_;
            showMessage(QStringLiteral("Error: ") + error);
            refreshBusy();
        });
}

bool ReportPane::choosePartyByName(const QString& name) {
    if (!party_) return false;
    const int index = party_->findText(name);
    party_->setCurrentIndex(index);
    return index >= 0;
}

void ReportPane::setPeriod(const QString& choice) {
    if (period_) period_->setCurrentText(choice);
}

void ReportPane::setAsOn(const QDate& date) {
    if (!asOn_) return;
    asOn_->setDate(date);
    load();
}

std::optional<ReportInputs> ReportPane::currentInputs() {
    const std::int64_t now = Clock::now();
    const ReportYear year = ReportYear::selected(now);
    yearStart_ = year.start;
    yearEnd_ = year.end;
    ReportInputs inputs{company_.companyId, year.fyId};
    inputs.asOn = now;
    if (period_) {
        const std::string choice = period_->currentText().toStdString();
        const bool custom = choice == ReportPeriod::kCustom;
        const ReportPeriod period =
            ReportPeriod::of(choice, now, year.start, year.end, custom ? std::optional(msOf(from_->date())) : std::nullopt,
                             custom ? std::optional(msOf(to_->date())) : std::nullopt);
        inputs.from = period.from;
        inputs.to = period.to;
        inputs.periodName = choice;
        for (QDateEdit* edit : {from_, to_}) {
            const QSignalBlocker block(edit);
            edit->setDateRange(dateOf(year.start), dateOf(year.end));
            edit->setVisible(custom);
        }
        const QSignalBlocker blockFrom(from_);
        const QSignalBlocker blockTo(to_);
        from_->setDate(dateOf(period.from));
        to_->setDate(dateOf(period.to));
    }
    if (asOn_) {
        // The picker offers only days of the selected year.
        const QSignalBlocker block(asOn_);
        asOn_->setDateRange(dateOf(year.start), dateOf(year.end));
        inputs.asOn = msOf(asOn_->date());
    }
    if (party_) {
        const int index = party_->currentIndex();
        if (index < 0 || index >= int(parties_.size()) || party_->currentText() != party_->itemText(index)) {
            SnackBar::show(this, QStringLiteral("Please select an account"), SnackBar::failure());
            return std::nullopt;
        }
        inputs.partyName = parties_[std::size_t(index)].first;
        inputs.partyAccountId = parties_[std::size_t(index)].second;
    }
    return inputs;
}

void ReportPane::load() {
    std::optional<ReportInputs> inputs;
    try {
        inputs = currentInputs();
    } catch (const std::exception& error) {
        showMessage(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
        emit settled();
        return;
    }
    if (!inputs) return;
    state_.reset(*inputs);
    allRows_.clear();
    allRowsLoaded_ = false;
    if (clearButton_) clearButton_->setVisible(false);
    if (filterButton_) filterButton_->setText(QStringLiteral("Filter"));
    loader_->setFetch(state_.pageFetch());
    loader_->reload();
    if (state_.spec().summary) {
        ++pendingTasks_;
        AsyncTask::run(
            this, [summary = state_.spec().summary, in = *inputs] { return summary(in); },
            [this, in = *inputs](const Json& summary) {
                --pendingTasks_;
                if (state_.inputs().fyId == in.fyId && state_.inputs().from == in.from && state_.inputs().to == in.to &&
                    state_.inputs().asOn == in.asOn) {
                    state_.setSummary(summary);
                }
                showRows();
                refreshBusy();
            },
            [this](const QString& error) {
                --pendingTasks_;
                showMessage(QStringLiteral("Error: ") + error);
                refreshBusy();
            });
    }
    refreshBusy();
}

void ReportPane::showRows() {
    const std::string pattern = ReportCells::datePattern();
    const std::vector<Json>& rows = state_.shown();
    table_->clear();
    QList<QTreeWidgetItem*> items;
    for (const Json& row : rows) {
        QStringList cells;
        for (const ReportColumn& column : state_.spec().columns) {
            cells << QString::fromStdString(ReportCells::shown(column, row, pattern));
        }
        auto* item = new QTreeWidgetItem(cells);
        for (int c = 0; c < int(state_.spec().columns.size()); ++c) {
            if (state_.spec().columns[std::size_t(c)].kind != ReportColumn::Kind::Text) {
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
        if (row.is_object() && row.value("section", false)) {
            QFont font = item->font(0);
            font.setBold(true);
            for (int c = 0; c < item->columnCount(); ++c) item->setFont(c, font);
        }
        items << item;
    }
    table_->addTopLevelItems(items);
    for (int c = 0; c < table_->columnCount(); ++c) table_->resizeColumnToContents(c);
    totals_->setText(QString::fromStdString(state_.totalsText()));
    if (rows.empty() && !loader_->loadingFirst()) {
        showMessage(QString::fromStdString(state_.spec().emptyText));
    } else {
        body_->setCurrentWidget(table_);
    }
}

void ReportPane::showMessage(const QString& text) {
    message_->setText(text);
    message_->setStyleSheet(text.startsWith(QStringLiteral("Error: ")) ? QStringLiteral("color: #c62828;") : QString());
    body_->setCurrentWidget(message_);
}

bool ReportPane::isLoading() const { return loader_->loading() || pendingTasks_ > 0; }

void ReportPane::refreshBusy() {
    busy_->setVisible(isLoading());
    if (!isLoading()) emit settled();
}

void ReportPane::openFilter() {
    auto showDialog = [this] {
        FilterDialog dialog(state_.spec().filterFields, state_.filter(), this);
        if (dialog.exec() == QDialog::Accepted) applyFilter(dialog.result());
    };
    if (allRowsLoaded_) {
        showDialog();
        return;
    }
    ++pendingTasks_;
    refreshBusy();
    AsyncTask::run(
        this, [all = state_.spec().allRows, in = state_.inputs()] { return all(in); },
        [this, showDialog](std::vector<Json> rows) {
            --pendingTasks_;
            allRows_ = std::move(rows);
            allRowsLoaded_ = true;
            refreshBusy();
            showDialog();
        },
        [this](const QString& error) {
            --pendingTasks_;
            SnackBar::show(this, QStringLiteral("Filter failed: ") + error, SnackBar::failure());
            refreshBusy();
        });
}

void ReportPane::applyFilter(const FilterState& filter) {
    if (!allRowsLoaded_) {
        try {
            allRows_ = state_.spec().allRows(state_.inputs());
            allRowsLoaded_ = true;
        } catch (const std::exception& error) {
            SnackBar::show(this, QStringLiteral("Filter failed: ") + QString::fromUtf8(error.what()), SnackBar::failure());
            return;
        }
    }
    state_.applyFilter(allRows_, filter);
    if (filterButton_) filterButton_->setText(QStringLiteral("Filtered (%1)").arg(filter.count()));
    if (clearButton_) clearButton_->setVisible(true);
    showRows();
}

void ReportPane::clearFilter() {
    state_.clearFilter();
    state_.setRows(loader_->rows());
    if (filterButton_) filterButton_->setText(QStringLiteral("Filter"));
    if (clearButton_) clearButton_->setVisible(false);
    showRows();
}

void ReportPane::exportTo(bool pdf, QString folder) {
    if (state_.inputs().fyId.empty()) return;
    if (state_.filtered() && state_.filteredRows().empty()) {
        SnackBar::show(this, QStringLiteral("No data to export"), SnackBar::failure());
        return;
    }
    if (folder.isEmpty()) {
        folder = QFileDialog::getExistingDirectory(
            this, pdf ? QStringLiteral("Select folder to save PDF") : QStringLiteral("Select folder to save Excel"));
        if (folder.isEmpty()) return;
    }
    ++pendingTasks_;
    refreshBusy();
    AsyncTask::run(
        this,
        [spec = state_.spec(), in = state_.inputs(), filtered = state_.filtered(), rows = state_.filteredRows(), pdf,
         folder]() -> QString {
            const std::vector<Json> chosen = filtered ? rows : spec.allRows(in);
            if (chosen.empty()) return {};
            return writeExport(spec, in, chosen, pdf, folder);
        },
        [this](const QString& path) {
            --pendingTasks_;
            if (path.isEmpty()) {
                SnackBar::show(this, QStringLiteral("No data to export"), SnackBar::failure());
            } else {
                SnackBar::show(this, QStringLiteral("Saved to ") + path, SnackBar::success());
            }
            refreshBusy();
        },
        [this](const QString& error) {
            --pendingTasks_;
            SnackBar::show(this, QStringLiteral("Export failed: ") + error, SnackBar::failure());
            refreshBusy();
        });
}

}  // namespace qv
