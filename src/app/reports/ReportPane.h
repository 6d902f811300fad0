#pragma once

#include "domain/Company.h"
#include "services/reports/ReportPaneState.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace qv {

class PagedLoader;

// One book report of the hub: its controls (a period, an as-on date or a party), the table paged
// from the core on a worker, the line of totals under it, the advanced filter and the exports.
// What it shows and computes comes from its GUI-free state; a failed load shows "Error: ..." in
// place of the table, never an empty report.
class ReportPane : public QWidget {
    Q_OBJECT
public:
    ReportPane(ReportDefinition spec, const Company& company, QWidget* parent = nullptr);

    const ReportPaneState& state() const { return state_; }
    QTreeWidget* table() const { return table_; }
    QLabel* totalsLabel() const { return totals_; }
    QLabel* messageLabel() const { return message_; }
    bool isLoading() const;

    // Loads the report afresh with the current controls.
    void load();
    // Selects a party of the ledger's list by name (the ledger's search field does the same).
    bool choosePartyByName(const QString& name);
    void setPeriod(const QString& choice);
    void setAsOn(const QDate& date);
    // Filters every row of the report (read once) with `filter`; the dialog hands its result here.
    void applyFilter(const FilterState& filter);
    void clearFilter();
    // Writes the export into `folder` (asked for with a folder dialog when empty).
    void exportTo(bool pdf, QString folder = {});

signals:
    // A load, filter or export ended (for tests and busy states).
    void settled();

private:
    QWidget* buildHeader();
    QWidget* buildControls();
    void openFilter();
    void showRows();
    void showMessage(const QString& text);
    void refreshBusy();
    std::optional<ReportInputs> currentInputs();
    void loadParties();

    ReportPaneState state_;
    Company company_;
    PagedLoader* loader_ = nullptr;
    std::vector<Json> allRows_;
    bool allRowsLoaded_ = false;
    int pendingTasks_ = 0;
    std::vector<std::pair<std::string, std::string>> parties_;  // (name, account id)
    std::int64_t yearStart_ = 0;
    std::int64_t yearEnd_ = 0;

    QComboBox* period_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QDateEdit* asOn_ = nullptr;
    QComboBox* party_ = nullptr;
    QPushButton* filterButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QTreeWidget* table_ = nullptr;
    QLabel* message_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* totals_ = nullptr;
};

}  // namespace qv
