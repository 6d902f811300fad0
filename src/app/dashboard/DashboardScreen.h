#pragma once

#include "app/dashboard/DashboardState.h"
#include "domain/Company.h"

#include <QString>
#include <QWidget>

class QChartView;
class QComboBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

// The first screen of the content area: the year's receivables, payables, party and invoice
// figures, the revenue trend of sales against purchases, and quick actions.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(const Company& company, QWidget* parent = nullptr);

    // Loads the figures and then the chart for the year selected now.
    void reload();

    const DashboardState::Figures& figures() const { return figures_; }
    const DashboardState::Chart& chart() const { return chart_; }
    QString errorText() const;
    bool isLoading() const;

private:
    QWidget* buildLoadingPage();
    QWidget* buildErrorPage();
    QWidget* buildContentPage();
    QWidget* buildStatCards();
    QWidget* buildRevenueChart();
    QWidget* buildQuickActions();
    QToolButton* statCard(const QString& name, const QString& label, const QColor& colour, int icon);
    QToolButton* quickAction(const QString& name, const QString& label, int icon);

    void loadRevenueTrend();
    void showFigures();
    void showChart();
    void showError(const QString& message);
    void openLedger(bool receivable);

    Company company_;
    std::string fyId_;
    std::string period_ = "month";
    DashboardState state_;
    DashboardState::Figures figures_;
    DashboardState::Chart chart_;

    QStackedWidget* pages_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QToolButton* receivablesCard_ = nullptr;
    QToolButton* payablesCard_ = nullptr;
    QToolButton* partiesCard_ = nullptr;
    QToolButton* invoicesCard_ = nullptr;
    QComboBox* periodBox_ = nullptr;
    QChartView* chartView_ = nullptr;
};

}  // namespace qv
