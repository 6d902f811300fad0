// Writing invoice PDFs: a one-page invoice (5 lines) and a 200-line one that runs over several
// pages, each with its time, size in bytes and page count.
// Targets, printed as ratios at the end of the run:
// - the lines from 100 to 200 cost each no more than those from 5 to 100 (one invoice in every
//   run, so its fixed costs drop out): the page writer's layout and page breaking do not grow
//   with the square of the lines;
// - a one-page invoice is written within 100 ms (the preview renders again on every colour
//   picked) and a 200-line one within 1 s (the budget runs stand for them).
#include "books/SyntheticBooks.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceRepo.h"
#include "domain/Company.h"
#include "pdf/documents/InvoicePdf.h"
#include "services/settings/ConfigService.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kShortLines = 5;
constexpr int kMiddleLines = 100;
constexpr int kLongLines = 200;

// A generated company and a posted sale whose lines are repeated to the sizes measured.
class PdfBenchBooks {
public:
    PdfBenchBooks() : folder_(std::filesystem::temp_directory_path() / ("qv-pdf-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        qv::AppDatabase::instance().setPath((folder_ / "billing.db").string());
        const qv::BooksSummary summary = qv::SyntheticBooks(7).generate(10, {}, 2);
        company_ = qv::Company::fromJson(qv::AppDatabase::instance().database().query(
            "SELECT * FROM company WHERE company_id = ?", qv::Json::array({summary.companyId})).at(0));
        qv::ConfigService::instance().loadAllConfigs(company_.companyId);
        qv::ConfigService::instance().setValue("invoice_tax_breakdown", "true", company_.companyId);
        sale_ = qv::InvoiceRepo::getAllByOffset("SALE", summary.fyId, company_.companyId, 0).at(0);
        lines_ = qv::DocumentLines::getLineItems(sale_.docId, "SALE", company_.companyId);
    }
    ~PdfBenchBooks() {
        qv::AppDatabase::instance().setPath({});
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    qv::InvoicePdfInput input(int lineCount) const {
        qv::InvoicePdfInput in;
        in.company = &company_;
        in.invoice = sale_;
        in.interState = sale_.igstPaise > 0;
        for (int i = 0; i < lineCount; ++i) {
            qv::LineItem line = lines_[i % lines_.size()];
            line.itemName += " #" + std::to_string(i + 1);
            in.lines.push_back(line);
        }
        in.primaryColor = qv::ConfigService::instance().uiColor();
        return in;
    }

private:
    std::filesystem::path folder_;
    qv::Company company_;
    qv::Invoice sale_;
    std::vector<qv::LineItem> lines_;
};

PdfBenchBooks& books() {
    static PdfBenchBooks instance;
    return instance;
}

int pdfPages(const QByteArray& pdf) { return pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type/Page\n"); }

void writeInvoice(benchmark::State& state, int lineCount) {
    const qv::InvoicePdfInput input = books().input(lineCount);
    QByteArray last;
    for (auto _ : state) {
        last = qv::InvoicePdf::generateClassic1PdfBytes(input);
        benchmark::DoNotOptimize(last.data());
    }
    state.counters["bytes"] = double(last.size());
    state.counters["pages"] = pdfPages(last);
}

void addRuns() {
    for (int lines : {kShortLines, kMiddleLines, kLongLines}) {
        benchmark::RegisterBenchmark(("invoice/1x" + std::to_string(lines)).c_str(),
                                     [lines](benchmark::State& s) { writeInvoice(s, lines); })
            ->Unit(benchmark::kMillisecond);
    }
    // Sleep their budgets, so that the targets read as "the invoice over its budget".
    for (const auto& [name, seconds] : {std::pair{"budget/100ms", 0.1}, std::pair{"budget/1s", 1.0}}) {
        benchmark::RegisterBenchmark(name, [seconds = seconds](benchmark::State& s) {
            for (auto _ : s) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        })->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; no window is ever shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::printf("invoice PDFs of %d and %d lines\n", kShortLines, kLongLines);
    benchmark::Initialize(&argc, argv);
    addRuns();
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printLineGrowth({{"a line of a long invoice / a line of a short one",
                               {"invoice/1x5", kShortLines},
                               {"invoice/1x100", kMiddleLines},
                               {"invoice/1x200", kLongLines},
                               1.2}});
    reporter.printTargets({
        {"a one-page invoice / its 100 ms budget", "invoice/1x5", "budget/100ms/iterations:2/real_time", 1.0},
        {"a 200-line invoice / its 1 s budget", "invoice/1x200", "budget/1s/iterations:2/real_time", 1.0},
    });
    benchmark::Shutdown();
    return 0;
}
