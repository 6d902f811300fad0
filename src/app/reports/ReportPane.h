#pragma once

#include "domain/Company.h"
#include "services/reports/ReportPaneState.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class PagedLoader;
class ReportControls;

// One book report of the hub: its controls (a period, an as-on date or a party), the table paged
// from the core on a worker, the card of figures under it, the advanced filter and the exports.
// What it shows and computes comes from its GUI-free state; a failed load shows "Error: ..." in
// place of the table, never an empty report.
class ReportPane : public QWidget {
    Q_OBJECT
public:
    ReportPane(ReportDefinition spec, const Company& company, QWidget* parent = nullptr);

    const ReportPaneState& state() const { return state_; }
    QTreeWidget* table() const { return table_; }
    QLabel* messageLabel() const { return message_; }
    QWidget* figuresCard() const { return card_; }
    QToolButton* exportButton() const { return export_; }
    ReportControls* controls() const { return controls_; }
    // The card's figures as one line (empty while the card is hidden).
    QString totalsText() const;
    bool isLoading() const;

    // Loads the report afresh with the current controls.
    void load();
    // Selects a party of the ledger's list by name (as choosing it in the search field does).
    bool choosePartyByName(const QString& name);
    void setPeriod(const QString& choice);
    // A day picked for the as-on date; a day outside the selected year is refused.
    bool setAsOn(const QDate& date);
    // Filters every row of the report (read once) with `filter`; the dialog hands its result here.
    void applyFilter(const FilterState& filter);
    void clearFilter();
    // Reads the rows to export; when there are none says so in red and asks for nothing, else
    // writes the export into `folder` (asked for with the report's folder dialog when empty).
    void exportTo(bool pdf, QString folder = {});
    // Picks the folder an export is written to; the empty text when the user cancels.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& title)>;
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

signals:
    // A load, filter or export ended (for tests and busy states).
    void settled();

private:
    QWidget* buildHeader();
    QWidget* buildTable();
    QWidget* buildCard();
    void openFilter();
    void showFilterDialog();
    void showRows();
    void showFigures();
    QTreeWidgetItem* itemFor(const Json& row, const std::string& pattern) const;
    void showMessage(const QString& text);
    // Empties the table, its card and its export: they belonged to the party chosen before.
    void dropShown();
    // The failed load in words, naming the report; it stays up until the next load, so a part of
    // the load that ends later does not put an empty table over it.
    void showError(const QString& error);
    void refreshBusy();
    void refreshFilterButtons();
    std::optional<ReportInputs> currentInputs();
    void loadParties();
    QString chooseFolder(const QString& title);
    void writeExport(bool pdf, const QString& folder, std::vector<Json> rows, Json summary);

    ReportPaneState state_;
    Company company_;
    PagedLoader* loader_ = nullptr;
    std::vector<Json> allRows_;
    bool allRowsLoaded_ = false;
    int pendingTasks_ = 0;
    bool failed_ = false;
    FolderChooser chooseFolder_;

    ReportControls* controls_ = nullptr;
    QPushButton* filterButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QToolButton* export_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QTreeWidget* table_ = nullptr;
    QLabel* message_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QWidget* card_ = nullptr;
    QHBoxLayout* cardRow_ = nullptr;
};

}  // namespace qv
