/*
 * Shows one report as a widget: controls in a header, a table filled page by page, a card of
 * figures, and filter and export actions. A load takes its inputs from the controls, resets state_
 * with them and lets loader_ fetch pages, which go into state_ unless a filter is on; table and
 * card are then drawn again from state_. Longer reads run through AsyncTask on copies of what they
 * need. pendingTasks_ counts those jobs, so success and failure must both lower it, or the pane
 * stays busy. Filtering works on allRows_, a separate full read that the next load throws away.
 */
#include "app/reports/ReportPane.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/ElidedLabel.h"
#include "app/common/PagedLoader.h"
#include "app/common/SnackBar.h"
#include "app/reports/FilterDialog.h"
#include "app/reports/GlyphFallback.h"
#include "app/reports/ReportControls.h"
#include "base/Clock.h"
#include "db/masters/PartyRepo.h"
#include "pdf/reports/ReportExport.h"
#include "services/reports/ReportCells.h"
#include "services/reports/ReportYear.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

// Amounts and quantities line up on their right edge; texts and dates read from the left.
bool alignsRight(const ReportColumn& column) {
    return column.kind == ReportColumn::Kind::Amount || column.kind == ReportColumn::Kind::Quantity;
}

// Colours the text of a table row by the tone named in it. An unknown or empty tone gives an
// invalid QColor, which itemFor takes as a sign to keep the default colour.
QColor toneColour(const std::string& tone) {
    if (tone == "accent") return AppColors::blue();
    if (tone == "good") return AppColors::green();
    if (tone == "bad") return AppColors::redAccent();
    return {};
}

// Colours a figure of the card. Unlike the overload for rows it has to return a valid colour for
// each tone, since showFigures writes the colour's name straight into HTML.
QColor toneColour(ReportFigure::Tone tone) {
    switch (tone) {
    case ReportFigure::Tone::Good: return AppColors::green();
    case ReportFigure::Tone::Bad: return AppColors::redAccent();
    // Plain leaves the switch for the shared colour below. Without a default case a compiler can
    // warn when a new tone is not handled.
    case ReportFigure::Tone::Plain: break;
    }
    return QColor(QStringLiteral("#00695c"));
}

}  // namespace

// Builds the widgets, then wires them, then starts the first work. The order matters: attach needs
// the table_ made by buildTable, the connections need the controls_ made by buildHeader, and
// loading comes last so that its signals find their handlers.
ReportPane::ReportPane(ReportDefinition spec, const Company& company, QWidget* parent)
    : QWidget(parent), state_(std::move(spec)), company_(company) {
    setObjectName(QString::fromStdString(state_.spec().title));
    loader_ = new PagedLoader(state_.pageSize(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildHeader());
    busy_ = new QProgressBar(this);
    // A range from 0 to 0 turns the bar into an endless busy indicator.
    busy_->setRange(0, 0);
    busy_->setMaximumHeight(6);
    busy_->setTextVisible(false);
    layout->addWidget(busy_);
    layout->addWidget(buildTable(), 1);
    layout->addWidget(buildCard());

    loader_->attach(table_->verticalScrollBar());
    connect(loader_, &PagedLoader::changed, this, [this] {
        // While a filter is on, state_ shows the filtered rows, so a page that arrives then must
        // not replace them. The page stays in the loader, and clearFilter fetches it from there.
        if (!state_.filtered()) state_.setRows(loader_->rows());
        showRows();
        refreshBusy();
    });
    connect(loader_, &PagedLoader::failed, this, [this](const QString& error) {
        showError(error);
        refreshBusy();
    });
    connect(controls_, &ReportControls::loadWanted, this, &ReportPane::load);
    connect(controls_, &ReportControls::partyChanged, this, &ReportPane::dropShown);
    connect(controls_, &ReportControls::refused, this,
            [this](const QString& message) { SnackBar::show(this, message, SnackBar::failure(), 4000); });
    // A party report has nothing to load before a party is chosen, so it reads the party list and
    // shows the empty text meanwhile. The other reports load at once with the starting choice of
    // their controls.
    if (state_.spec().control == ReportDefinition::Control::Party) {
        loadParties();
        showMessage(QString::fromStdString(state_.spec().emptyText));
        showFigures();
    } else {
        load();
    }
}

QWidget* ReportPane::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 4);
    // The header is one row whatever its controls: the title gives way to them rather than
    // widening the window.
    auto* title = new ElidedLabel(QString::fromStdString(state_.spec().title), header);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.5);
    title->setFont(font);
    row->addWidget(title);
    // The controls keep a reference to this definition and not a copy, so it has to be the one
    // held by state_ and not a temporary.
    controls_ = new ReportControls(state_.spec(), company_, header);
    // The spare width of the row goes either to the controls of a party report or to a stretch
    // that pushes the buttons to the right edge.
    row->addWidget(controls_, state_.spec().control == ReportDefinition::Control::Party ? 1 : 0);
    if (state_.spec().control != ReportDefinition::Control::Party) row->addStretch();
    if (!state_.spec().filterFields.empty()) {
        filterButton_ = new QPushButton(QStringLiteral("Filter"), header);
        filterButton_->setObjectName(QStringLiteral("reportFilter"));
        connect(filterButton_, &QPushButton::clicked, this, &ReportPane::openFilter);
        row->addWidget(filterButton_);
        clearButton_ = new QPushButton(QStringLiteral("Clear Filters"), header);
        clearButton_->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
        clearButton_->setVisible(false);
        connect(clearButton_, &QPushButton::clicked, this, &ReportPane::clearFilter);
        row->addWidget(clearButton_);
    }
    if (state_.spec().exports()) {
        export_ = new QToolButton(header);
        export_->setText(QStringLiteral("Export"));
        export_->setToolTip(QStringLiteral("Export Options"));
        export_->setPopupMode(QToolButton::InstantPopup);
        export_->setStyleSheet(QStringLiteral("QToolButton { background: #2e7d32; color: white; padding: 4px 10px; }"));
        auto* menu = new QMenu(export_);
        menu->addAction(QStringLiteral("Export as Excel"), this, [this] { exportTo(false); });
        menu->addAction(QStringLiteral("Export as PDF"), this, [this] { exportTo(true); });
        export_->setMenu(menu);
        // A report that exports only with rows starts with this button hidden; showRows then shows
        // or hides it with each change of the rows.
        export_->setVisible(!state_.spec().exportWithRowsOnly);
        row->addWidget(export_);
    }
    return header;
}

QWidget* ReportPane::buildTable() {
    body_ = new QStackedWidget(this);
    table_ = new QTreeWidget(body_);
    table_->setObjectName(QStringLiteral("reportTable"));
    table_->setRootIsDecorated(state_.spec().collapsibleSections);
    table_->setAlternatingRowColors(true);
    // The view may now take the height of one row for all of them, which speeds up long reports
    // but means that no row may be taller than the others.
    table_->setUniformRowHeights(true);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QStringList titles;
    for (const ReportColumn& column : state_.spec().columns) titles << QString::fromStdString(column.title);
    table_->setHeaderLabels(titles);
    for (int c = 0; c < int(state_.spec().columns.size()); ++c) {
        if (alignsRight(state_.spec().columns[std::size_t(c)])) {
            table_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Opening a folded section shows names that were not measured while it was closed.
    connect(table_, &QTreeWidget::itemExpanded, this, [this] { table_->resizeColumnToContents(0); });
    table_->header()->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: bold; background: palette(alternate-base); }"));
    table_->setStyleSheet(QStringLiteral("QTreeWidget::item { border-right: 1px solid #e0e0e0; padding: 2px 4px; }"));
    message_ = new QLabel(body_);
    message_->setObjectName(QStringLiteral("reportMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    body_->addWidget(table_);
    body_->addWidget(message_);
    return body_;
}

QWidget* ReportPane::buildCard() {
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("reportFigures"));
    card_->setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set above, which keeps the background off the labels
    // inside the card. If the name changes, this text has to change with it.
    card_->setStyleSheet(QStringLiteral("#reportFigures { background: rgba(0,128,128,25); border-radius: 4px; }"));
    cardRow_ = new QHBoxLayout(card_);
    cardRow_->setContentsMargins(12, 8, 12, 8);
    card_->setVisible(false);
    return card_;
}

// Reads the parties of the report's type for this company on a worker and hands them to the
// controls. A failure takes the place of the table, as a failed load does.
void ReportPane::loadParties() {
    ++pendingTasks_;
    AsyncTask::run(
        this,
        [type = state_.spec().partyType, companyId = company_.companyId] {
            return PartyRepo::getCustomersList("", type, companyId);
        },
        [this](const std::vector<Party>& parties) {
            --pendingTasks_;
            controls_->setParties(parties);
            refreshBusy();
        },
        [this](const QString& error) {
            --pendingTasks_;
            showError(error);
            refreshBusy();
        });
}

bool ReportPane::choosePartyByName(const QString& name) { return controls_->choosePartyByName(name); }

void ReportPane::setPeriod(const QString& choice) { controls_->setPeriod(choice); }

bool ReportPane::setAsOn(const QDate& date) { return controls_->setAsOn(date); }

// Collects what a load needs: company and financial year first, since fill reads the year from the
// inputs, then the choice made in the controls. Gives nothing when fill has no complete choice,
// and may throw, which load catches.
std::optional<ReportInputs> ReportPane::currentInputs() {
    const ReportYear year = ReportYear::selected(Clock::now());
    ReportInputs inputs;
    inputs.companyId = company_.companyId;
    inputs.fyId = year.fyId;
    if (!controls_->fill(inputs, year.start, year.end)) return std::nullopt;
    return inputs;
}

// Starts the report again from the current controls. The steps have an order: state_ is reset with
// the new inputs before the page fetch is taken from it, and allRows_ is dropped because it
// belongs to the old inputs. Pages and summary then arrive independently, in either order.
void ReportPane::load() {
    std::optional<ReportInputs> inputs;
    try {
        inputs = currentInputs();
    } catch (const std::exception& error) {
        showError(QString::fromUtf8(error.what()));
        refreshBusy();
        return;
    }
    // Without a complete choice the pane stays as it is, with its rows, filter and any error
    // message.
    if (!inputs) return;
    failed_ = false;
    state_.reset(*inputs);
    allRows_.clear();
    allRowsLoaded_ = false;
    refreshFilterButtons();
    loader_->setFetch(state_.pageFetch());
    loader_->reload();
    if (state_.spec().summary) {
        ++pendingTasks_;
        AsyncTask::run(
            this, [summary = state_.spec().summary, in = *inputs] { return summary(in); },
            [this, in = *inputs](const Json& summary) {
                // The count is lowered even for a summary that is then dropped, because the job
                // itself has ended.
                --pendingTasks_;
                // A summary of inputs that are no longer shown is dropped.
                const ReportInputs& now = state_.inputs();
                if (now.fyId == in.fyId && now.from == in.from && now.to == in.to && now.asOn == in.asOn) {
                    state_.setSummary(summary);
                }
                showFigures();
                refreshBusy();
            },
            [this](const QString& error) {
                --pendingTasks_;
                showError(error);
                refreshBusy();
            });
    }
    refreshBusy();
}

// Builds the table item of one row, with a cell for each column of the definition. A row that is
// not a JSON object counts as neither heading nor toned. The item has no parent yet; showRows must
// put it into the tree, which then owns it.
QTreeWidgetItem* ReportPane::itemFor(const Json& row, const std::string& pattern) const {
    const std::vector<ReportColumn>& columns = state_.spec().columns;
    QStringList cells;
    for (const ReportColumn& column : columns) cells << QString::fromStdString(ReportCells::shown(column, row, pattern));
    auto* item = new QTreeWidgetItem(cells);
    const bool heading = row.is_object() && row.value("section", false);
    const QColor colour = toneColour(row.is_object() ? row.value("tone", std::string()) : std::string());
    for (int c = 0; c < int(columns.size()); ++c) {
        if (alignsRight(columns[std::size_t(c)])) {
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        if (heading) {
            QFont font = item->font(c);
            font.setBold(true);
            item->setFont(c, font);
        }
        if (colour.isValid()) item->setForeground(c, colour);
    }
    return item;
}

// Rebuilds the whole table from the rows state_ shows, then the figures and the export button, and
// last decides between table and message. It runs after each page, filter change and reset, so it
// must not rely on items of an earlier run.
void ReportPane::showRows() {
    const std::string pattern = ReportCells::datePattern();
    const std::vector<Json>& rows = state_.shown();
    const bool grouped = state_.spec().collapsibleSections;
    table_->clear();
    QList<QTreeWidgetItem*> items;
    QTreeWidgetItem* group = nullptr;
    for (const Json& row : rows) {
        QTreeWidgetItem* item = itemFor(row, pattern);
        const bool heading = row.is_object() && row.value("section", false);
        // In a report with collapsible sections a row goes under the latest heading. The rows A
        // (heading), a1, a2, B (heading), b1 give two top items with two children and one. Rows
        // before the first heading have no group and stay at the top level, and without
        // collapsible sections all five would.
        if (grouped && !heading && group) {
            group->addChild(item);
            continue;
        }
        if (heading) group = item;
        items << item;
    }
    table_->addTopLevelItems(items);
    for (int c = 0; c < table_->columnCount(); ++c) table_->resizeColumnToContents(c);
    showFigures();
    if (export_ && state_.spec().exportWithRowsOnly) export_->setVisible(!rows.empty());
    // An error message stays in front even though the table behind it has just been refilled.
    if (failed_) return;
    // No rows while the first page is still on its way does not mean an empty report, so the empty
    // text waits until that page has ended.
    if (rows.empty() && !loader_->loadingFirst()) {
        showMessage(QString::fromStdString(state_.spec().emptyText));
    } else {
        body_->setCurrentWidget(table_);
    }
}

// Rebuilds the card from the figures of state_ and hides it when there are none. Stretches stand
// between the figures: three of them give label, stretch, label, stretch, label.
void ReportPane::showFigures() {
    // Taking an item out of the layout does not delete its widget, so both are deleted here. A
    // stretch has no widget, and deleting the null pointer it returns does nothing.
    while (QLayoutItem* old = cardRow_->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    const std::vector<ReportFigure> figures = state_.figures();
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (i > 0) cardRow_->addStretch(1);
        const ReportFigure& figure = figures[i];
        const QString colour = toneColour(figure.tone).name();
        // The text is escaped because the label reads it as HTML. Both values go into one arg
        // call, which fills the places in a single pass, so a percent sign followed by a digit in
        // the figure is not taken for a place.
        QString html = QStringLiteral("<b style='color:%1'>%2</b>")
                           .arg(colour, GlyphFallback::drawable(QString::fromStdString(figure.text)).toHtmlEscaped());
        if (!figure.note.empty()) {
            html += QStringLiteral("<br><span style='color:%1; font-size:small'>%2</span>")
                        .arg(colour, QString::fromStdString(figure.note).toHtmlEscaped());
        }
        auto* label = new QLabel(html, card_);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A figure wraps when the card is narrow: figures side by side never widen the window.
        label->setWordWrap(true);
        // The last of several figures ends at the right edge of the card; a single figure keeps
        // the default alignment.
        if (i + 1 == figures.size() && i > 0) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cardRow_->addWidget(label);
    }
    card_->setVisible(!figures.empty());
}

// Asks whether the card would be visible within this pane, so the answer is right even while the
// pane itself is not on screen.
QString ReportPane::totalsText() const {
    return card_->isVisibleTo(this) ? QString::fromStdString(state_.totalsText()) : QString();
}

void ReportPane::showMessage(const QString& text) {
    message_->setText(text);
    // Removes the red style that an earlier showError may have left on the shared label.
    message_->setStyleSheet(QString());
    body_->setCurrentWidget(message_);
}

void ReportPane::showError(const QString& error) {
    // Only load lowers this flag again. Until then showRows leaves the message in front.
    failed_ = true;
    message_->setText(QString::fromStdString(state_.spec().title) + QStringLiteral(" could not be loaded.\nError: ") + error);
    message_->setStyleSheet(QStringLiteral("color: #c62828; font-size: 14pt;"));
    body_->setCurrentWidget(message_);
}

// Goes back to a report without inputs. The empty fyId this leaves in state_ also makes exportTo
// return at once, and showRows must come after both state_ and the loader have been emptied.
void ReportPane::dropShown() {
    state_.reset(ReportInputs{});
    allRows_.clear();
    allRowsLoaded_ = false;
    refreshFilterButtons();
    loader_->clear();
    showRows();
    refreshBusy();
}

bool ReportPane::isLoading() const { return loader_->loading() || pendingTasks_ > 0; }

// Has to be called after pendingTasks_ or the loader has changed. It emits settled whenever it
// finds nothing running, so a listener may get the signal more than once for one action.
void ReportPane::refreshBusy() {
    busy_->setVisible(isLoading());
    if (!isLoading()) emit settled();
}

void ReportPane::refreshFilterButtons() {
    // A report without filter fields has neither of the two buttons, as buildHeader makes them
    // together.
    if (!filterButton_) return;
    const int count = state_.filtered() ? state_.filter().count() : 0;
    filterButton_->setText(state_.filtered() ? QStringLiteral("Filtered (%1)").arg(count) : QStringLiteral("Filter"));
    clearButton_->setVisible(state_.filtered());
}

// The choices offered come from all rows of the report and not just from the pages loaded so far,
// so allRows_ must be filled before this runs.
void ReportPane::showFilterDialog() {
    const ReportPaneState::Choices choices = state_.choices(allRows_);
    FilterDialog dialog(state_.spec().filterFields, state_.filter(), choices.status, choices.payment, this);
    if (dialog.exec() == QDialog::Accepted) applyFilter(dialog.result());
}

// Reads all rows on a worker the first time and opens the dialog when they are there; later calls
// reuse them until a load or a change of party drops them. A failed read shows a passing notice
// and leaves the table in place.
void ReportPane::openFilter() {
    if (allRowsLoaded_) {
        showFilterDialog();
        return;
    }
    ++pendingTasks_;
    refreshBusy();
    AsyncTask::run(
        this, [all = state_.spec().allRows, in = state_.inputs()] { return all(in); },
        [this](std::vector<Json> rows) {
            --pendingTasks_;
            allRows_ = std::move(rows);
            allRowsLoaded_ = true;
            // The dialog blocks until it is closed, so the busy bar has to be taken down before it
            // opens.
            refreshBusy();
            showFilterDialog();
        },
        [this](const QString& error) {
            --pendingTasks_;
            SnackBar::show(this, QStringLiteral("Filter failed: ") + error, SnackBar::failure(), 4000);
            refreshBusy();
        });
}

void ReportPane::applyFilter(const FilterState& filter) {
    // The dialog arrives here with the rows already read. A direct call may not, and then they are
    // read on the calling thread, which waits for them. If that fails, the filter in force stays
    // as it was.
    if (!allRowsLoaded_) {
        try {
            allRows_ = state_.spec().allRows(state_.inputs());
            allRowsLoaded_ = true;
        } catch (const std::exception& error) {
            SnackBar::show(this, QStringLiteral("Filter failed: ") + QString::fromUtf8(error.what()), SnackBar::failure(),
                           4000);
            return;
        }
    }
    state_.applyFilter(allRows_, filter);
    refreshFilterButtons();
    showRows();
}

void ReportPane::clearFilter() {
    state_.clearFilter();
    // Pages that came in while the filter was on went only to the loader, so its rows are handed
    // to state_ again before the table is drawn.
    state_.setRows(loader_->rows());
    refreshFilterButtons();
    showRows();
}

// Uses the chooser set from outside when there is one, else the system's folder dialog. Either way
// an empty result means that the user cancelled, and exportTo then writes nothing.
QString ReportPane::chooseFolder(const QString& title) {
    if (chooseFolder_) return chooseFolder_(this, title);
    return QFileDialog::getExistingDirectory(this, title);
}

// Exports in two jobs with the folder question between them: the first reads rows and summary, the
// second, in writeExport, writes the file. The filtered rows are used when state_ says so,
// otherwise all rows are read again.
void ReportPane::exportTo(bool pdf, QString folder) {
    if (state_.inputs().fyId.empty()) return;
    const QString empty = QString::fromStdString(state_.spec().exportEmptyText);
    const bool filtered = state_.exportsFilteredRows();
    if (filtered && state_.filteredRows().empty()) {
        SnackBar::show(this, empty, SnackBar::failure(), 4000);
        return;
    }
    ++pendingTasks_;
    refreshBusy();
    // The rows are read before anything is asked, so that a report without rows asks for no folder.
    AsyncTask::run(
        this,
        [spec = state_.spec(), in = state_.inputs(), filtered, rows = state_.filteredRows()] {
            std::vector<Json> chosen = filtered ? rows : spec.allRows(in);
            // The summary is read only when the report has one and there are rows to write;
            // otherwise a null value is passed on.
            Json summary = spec.summary && !chosen.empty() ? spec.summary(in) : Json();
            return std::make_pair(std::move(chosen), std::move(summary));
        },
        [this, pdf, folder, empty](std::pair<std::vector<Json>, Json> read) {
            --pendingTasks_;
            // The captured folder is constant inside this lambda, so the answer of the dialog goes
            // into a copy.
            QString target = folder;
            if (read.first.empty()) {
                SnackBar::show(this, empty, SnackBar::failure(), 4000);
            } else if (target.isEmpty()) {
                target = chooseFolder(QString::fromStdString(state_.spec().exportFormat(pdf).folderTitle));
            }
            if (!read.first.empty() && !target.isEmpty()) {
                writeExport(pdf, target, std::move(read.first), std::move(read.second));
            }
            // When writeExport has started it has already raised pendingTasks_ again, so this call
            // does not report the export as settled between reading and writing. After a cancel or
            // an empty report it does.
            refreshBusy();
        },
        [this](const QString& error) {
            --pendingTasks_;
            SnackBar::show(this, QStringLiteral("Export failed: ") + error, SnackBar::failure(), 4000);
            refreshBusy();
        });
}

// Writes the export on a worker that owns copies of the definition and inputs and takes over the
// rows and summary, so it never touches state_. The path it returns is used for the line shown to
// the user.
void ReportPane::writeExport(bool pdf, const QString& folder, std::vector<Json> rows, Json summary) {
    ++pendingTasks_;
    AsyncTask::run(
        this,
        [spec = state_.spec(), in = state_.inputs(), rows = std::move(rows), summary = std::move(summary), pdf,
         folder] { return ReportExport::write(spec, in, rows, summary, pdf, folder); },
        [this, pdf](const QString& path) {
            --pendingTasks_;
            const std::string saved = state_.spec().exportFormat(pdf).savedLine(path.toStdString());
            SnackBar::show(this, QString::fromStdString(saved), SnackBar::success(), 4000);
            refreshBusy();
        },
        [this](const QString& error) {
            --pendingTasks_;
            SnackBar::show(this, QStringLiteral("Export failed: ") + error, SnackBar::failure(), 4000);
            refreshBusy();
        });
}

}  // namespace qv
