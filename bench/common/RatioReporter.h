#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv::bench {

// The console report, plus the real and CPU time per iteration of every run kept by name, so
// that a program can print its targets as ratios of two runs once all have run. The targets are
// judged on real time; the CPU ratio is printed beside it because on a busy machine waiting for
// a core inflates real times unevenly.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Target {
        std::string what;
        std::string numerator;
        std::string denominator;
        double limit;
        // What the ratio is divided by before it is judged: for a cost that follows a count (of
        // accounts, say), that count's ratio, so the target reads per item.
        double per = 1;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions, the median of them stands for the run.
        for (const Run& run : runs) {
            // A case is named as registered, whatever untimed warm-up it was given.
            benchmark::BenchmarkName named = run.run_name;
            named.min_warmup_time.clear();
            const std::string name = named.str();
            const double seconds = run.GetAdjustedRealTime() * multiplier(run.time_unit);
            const double cpuSeconds = run.GetAdjustedCPUTime() * multiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = seconds;
                cpuTimes_[name] = cpuSeconds;
                medians_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians_[name]) {
                times_[name] = seconds;
                cpuTimes_[name] = cpuSeconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line per target: "what: ratio a/b = 1.08 (target <= 1.2) met"; a target whose runs
    // were filtered out says so. Returns how many targets were missed.
    int printTargets(const std::vector<Target>& targets) const {
        int missed = 0;
        std::printf("\nTargets (real time per iteration):\n");
        for (const Target& target : targets) {
            const auto top = times_.find(target.numerator);
            const auto bottom = times_.find(target.denominator);
            if (top == times_.end() || bottom == times_.end() || bottom->second <= 0) {
                std::printf("  %s: not run\n", target.what.c_str());
                continue;
            }
            const double ratio = top->second / bottom->second / target.per;
            const bool met = ratio <= target.limit;
            missed += met ? 0 : 1;
            const double cpuBottom = cpuTimes_.at(target.denominator);
            const double cpuRatio = cpuBottom > 0 ? cpuTimes_.at(target.numerator) / cpuBottom / target.per : 0;
            char per[48] = "";
            if (target.per != 1) std::snprintf(per, sizeof per, " / %.2f", target.per);
            std::printf("  %s: ratio %s / %s%s = %.2f (target <= %.1f) %s  [%.3f ms / %.3f ms; cpu ratio %.2f]\n",
                        target.what.c_str(), target.numerator.c_str(), target.denominator.c_str(), per, ratio,
                        target.limit, met ? "met" : "MISSED", top->second * 1e3, bottom->second * 1e3, cpuRatio);
        }
        std::fflush(stdout);
        return missed;
    }

    // A time a program must stay within whatever the machine: the runs' real times added up
    // against `limitSeconds`.
    struct Budget {
        std::string what;
        std::vector<std::string> runs;
        double limitSeconds;
    };

    // One line per budget, printed as the ratio of the time to its budget so that it reads as
    // the other targets do; returns how many were missed.
    int printBudgets(const std::vector<Budget>& budgets) const {
        int missed = 0;
        std::printf("\nTargets (real time per iteration against a budget):\n");
        for (const Budget& budget : budgets) {
            double seconds = 0;
            bool ran = true;
            for (const std::string& run : budget.runs) {
                const auto time = realSeconds(run);
                ran = ran && time.has_value();
                seconds += time.value_or(0);
            }
            if (!ran) {
                std::printf("  %s: not run\n", budget.what.c_str());
                continue;
            }
            const double ratio = seconds / budget.limitSeconds;
            const bool met = ratio <= 1.0;
            missed += met ? 0 : 1;
            std::printf("  %s: ratio %.3f ms / %.0f ms = %.2f (target <= 1.0) %s\n", budget.what.c_str(), seconds * 1e3,
                        budget.limitSeconds * 1e3, ratio, met ? "met" : "MISSED");
        }
        std::fflush(stdout);
        return missed;
    }

    // How much a run grows from one book to another against how much its floor (what it must
    // read) grows: (large / small) / (floor large / floor small), so a cost that follows what is
    // read stays near 1 however much the books differ in what they hold.
    struct Growth {
        std::string what;
        std::string large;
        std::string small;
        std::string floorLarge;
        std::string floorSmall;
        double limit;
    };

    // One line per target, as printTargets; returns how many were missed.
    int printGrowths(const std::vector<Growth>& targets) const {
        int missed = 0;
        std::printf("\nTargets (growth from the small book to the large against the floor's):\n");
        for (const Growth& target : targets) {
            const auto large = realSeconds(target.large);
            const auto small = realSeconds(target.small);
            const auto floorLarge = realSeconds(target.floorLarge);
            const auto floorSmall = realSeconds(target.floorSmall);
            if (!large || !small || !floorLarge || !floorSmall || *small <= 0 || *floorSmall <= 0 || *floorLarge <= 0) {
                std::printf("  %s: not run\n", target.what.c_str());
                continue;
            }
            const double growth = *large / *small;
            const double floorGrowth = *floorLarge / *floorSmall;
            const double ratio = growth / floorGrowth;
            const bool met = ratio <= target.limit;
            missed += met ? 0 : 1;
            std::printf("  %s: %.2f / %.2f = %.2f (target <= %.1f) %s  [%.3f / %.3f ms; floor %.3f / %.3f ms]\n",
                        target.what.c_str(), growth, floorGrowth, ratio, target.limit, met ? "met" : "MISSED",
                        *large * 1e3, *small * 1e3, *floorLarge * 1e3, *floorSmall * 1e3);
        }
        std::fflush(stdout);
        return missed;
    }

    // What each further line of one document costs: runs of one document each at three sizes.
    // The lines from `middle` to `top` may cost each at most `limit` times what those from `base`
    // to `middle` cost each. A document's fixed costs drop out; linear work reads 1, work growing
    // with the square of the lines about (top + middle) / (middle + base).
    struct SizedRun {
        std::string name;
        int lines;
    };
    struct LineGrowth {
        std::string what;
        SizedRun base;
        SizedRun middle;
        SizedRun top;
        double limit;
    };

    // One line per target, as printTargets; returns how many were missed.
    int printLineGrowth(const std::vector<LineGrowth>& targets) const {
        int missed = 0;
        std::printf("\nTargets (real time per further line):\n");
        for (const LineGrowth& target : targets) {
            const auto base = realSeconds(target.base.name);
            const auto middle = realSeconds(target.middle.name);
            const auto top = realSeconds(target.top.name);
            if (!base || !middle || !top) {
                std::printf("  %s: not run\n", target.what.c_str());
                continue;
            }
            const double early = (*middle - *base) / (target.middle.lines - target.base.lines);
            const double late = (*top - *middle) / (target.top.lines - target.middle.lines);
            // Lines that cost nothing measurable early on must cost nothing measurable later.
            const double ratio = early > 0 ? late / early : (late > 0 ? HUGE_VAL : 1);
            const bool met = ratio <= target.limit;
            missed += met ? 0 : 1;
            std::printf("  %s: per line %d-%d / per line %d-%d = %.2f (target <= %.1f) %s  [%.4f ms / %.4f ms]\n",
                        target.what.c_str(), target.middle.lines, target.top.lines, target.base.lines,
                        target.middle.lines, ratio, target.limit, met ? "met" : "MISSED", late * 1e3, early * 1e3);
        }
        std::fflush(stdout);
        return missed;
    }

    // Real seconds per iteration of the run `name`; nothing when it did not run.
    std::optional<double> realSeconds(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? std::nullopt : std::optional<double>(it->second);
    }

private:
    std::map<std::string, double> times_;     // real seconds per iteration
    std::map<std::string, double> cpuTimes_;  // CPU seconds per iteration
    std::map<std::string, bool> medians_;

    static double multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-9;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kMillisecond:
            return 1e-3;
        case benchmark::kSecond:
            return 1;
        }
        return 1;
    }
};

}  // namespace qv::bench
