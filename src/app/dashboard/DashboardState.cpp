/*
 * Turns the rows of a revenue trend into two lines of points with time labels, and works out the
 * scale and the labels of both axes. A chart goes from chartFrom to axisTop, while labelStep and
 * showsLabel need the label count alone. The period string only picks the label format, so it does
 * not affect the points.
 */
#include "app/dashboard/DashboardState.h"

#include "services/settings/ConfigService.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// A missing key or a value that is not a number counts as 0, so a row with gaps still gives a
// point and later buckets keep their positions.
double dashboardNumber(const Json& row, const char* key) {
    const auto found = row.find(key);
    if (found == row.end() || !found->is_number()) return 0;
    return found->get<double>();
}

std::int64_t dashboardDate(const Json& row) {
    const auto found = row.find("docDate");
    if (found == row.end() || !found->is_number()) return 0;
    return found->get<std::int64_t>();
}

}  // namespace

const std::vector<DashboardState::Period>& DashboardState::periods() {
    static const std::vector<Period> entries{{"Today", "day"},
                                             {"This Week", "week"},
                                             {"This Month", "month"},
                                             {"This Financial Year", "financialYear"}};
    return entries;
}

DashboardState::Chart DashboardState::chartFrom(const std::string& period, const std::vector<Json>& rows) {
    Chart chart;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double x = double(i);
        chart.sales.push_back({x, dashboardNumber(rows[i], "sales")});
        chart.purchases.push_back({x, dashboardNumber(rows[i], "purchase")});
        chart.labels.push_back(bucketLabel(period, dashboardDate(rows[i])));
    }
    // A row adds a point to both lines, so these fallbacks apply only when there are no rows.
    if (chart.sales.empty()) chart.sales.push_back({0, 0});
    if (chart.purchases.empty()) chart.purchases.push_back({0, 0});
    return chart;
}

std::string DashboardState::bucketLabel(const std::string& period, std::int64_t ms) {
    QString pattern = QStringLiteral("dd-MM");
    if (period == "day") pattern = QStringLiteral("HH:mm");
    else if (period == "week") pattern = QStringLiteral("ddd");
    else if (period == "month") pattern = QStringLiteral("dd MMM");
    else if (period == "year" || period == "financialYear") pattern = QStringLiteral("MMM");
    // The C locale keeps day and month names in English whatever the system language; the time is
    // read in the local time zone.
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(ms), pattern).toStdString();
}

double DashboardState::axisTop(const Chart& chart) {
    double largest = 0;
    for (const auto* line : {&chart.sales, &chart.purchases})
        for (const Point& p : *line) largest = std::max(largest, p.y);
    // Values of 500 and 800 give 960, which leaves a fifth of the peak free above the line.
    return largest > 0 ? largest * 1.2 : 100;
}

int DashboardState::labelStep(std::size_t count) {
    // Integer form of rounding up: 6 labels give step 1, 7 give 2. The floor of 1 keeps showsLabel
    // from dividing by zero.
    return std::max(1, int((count + 5) / 6));
}

bool DashboardState::showsLabel(int index, std::size_t count) {
    if (index < 0 || std::size_t(index) >= count) return false;
    // With 12 labels the step is 2, so 0, 2, 4, 6, 8, 10 and the last, 11, show.
    return index % labelStep(count) == 0 || std::size_t(index) == count - 1;
}

std::string DashboardState::amountLabel(double paise, const ConfigService& config) {
    if (paise == 0) return "0";
    if (paise >= 1000) return config.formatCurrencySymbolOne(std::int64_t(std::trunc(paise / 1000))) + "K";
    return config.formatCurrencySymbolOne(std::int64_t(std::trunc(paise)));
}

}  // namespace qv
