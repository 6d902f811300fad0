#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class ConfigService;

// What the dashboard shows, worked out without widgets: the figures, the revenue chart's points,
// axis range and labels, and which chart answer is still wanted.
class DashboardState {
public:
    static constexpr const char* kLoadFailed = "Failed to load dashboard data. Please try again.";
    static constexpr const char* kTrendFailed = "Unable to load revenue trend.";
    static constexpr const char* kNoYear = "Financial Year Id not found";

    struct Period {
        const char* label;
        const char* value;
    };
    // The chart's periods in menu order; "month" is the initial one.
    static const std::vector<Period>& periods();

    struct Figures {
        std::int64_t receivables = 0;
        std::int64_t payables = 0;
        std::int64_t parties = 0;
        std::int64_t invoices = 0;
    };

    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };

    struct Chart {
        std::vector<Point> sales;
        std::vector<Point> purchases;
        std::vector<std::string> labels;
    };

    // One point per bucket (x = its position, y = paise); an empty trend gives the single point
    // (0, 0) on each line and no labels.
    static Chart chartFrom(const std::string& period, const std::vector<Json>& rows);
    // The bucket's label: "HH:mm" by day, short weekday by week, "dd MMM" by month, short month by
    // (financial) year, "dd-MM" otherwise.
    static std::string bucketLabel(const std::string& period, std::int64_t ms);

    // 1.2 x the largest value of both lines, or 100 when nothing is above 0.
    static double axisTop(const Chart& chart);
    // Labels drawn on the time axis: every step-th (step = ceil(count / 6)) and the last.
    static int labelStep(std::size_t count);
    static bool showsLabel(int index, std::size_t count);
    // The amount axis reads in thousands: "0", "<currency of v/1000 truncated>K" from 1000 up.
    static std::string amountLabel(double paise, const ConfigService& config);

    // Chart loads are not serialised: each load takes a ticket and only the newest one's answer is
    // shown.
    std::uint64_t startChartLoad() { return ++chartTicket_; }
    bool isCurrentChartLoad(std::uint64_t ticket) const { return ticket == chartTicket_; }

private:
    std::uint64_t chartTicket_ = 0;
};

}  // namespace qv
