// quorvane-books: writes a company's synthetic books into a database file, for trying the program
// and measuring it on large books.
#include "books/SyntheticBooks.h"
#include "db/AppDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

namespace {

// Adjacent string literals are not split here: the text ends in its own newline because fputs,
// unlike puts, adds none.
constexpr const char* kUsage = "usage: quorvane-books --db FILE --invoices N [--seed S] [--years 1|2]\n";

// The defaults tell required flags from optional ones. An empty db and invoices at -1 both fail
// the last check in parse, so --db and --invoices must be given, while seed and years may be left
// out.
struct Arguments {
    std::string db;
    long long invoices = -1;
    unsigned long long seed = 1;
    int years = 1;
};

// Walks argv in flag and value pairs from index 1. A repeated flag overwrites the earlier value,
// and out may be partly filled when the result is false.
bool parse(int argc, char** argv, Arguments& out) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        try {
            // The number parsers stop quietly at the first character they can't use and report how
            // far they got. For "12x" used is 2 but the size is 3, so the value is refused.
            std::size_t used = 0;
            if (flag == "--db") {
                out.db = value;
            } else if (flag == "--invoices") {
                out.invoices = std::stoll(value, &used);
                if (used != value.size()) return false;
            } else if (flag == "--years") {
                out.years = std::stoi(value, &used);
                if (used != value.size() || out.years < 1 || out.years > 2) return false;
            } else if (flag == "--seed") {
                out.seed = std::stoull(value, &used);
                if (used != value.size()) return false;
            } else {
                return false;
            }
        } catch (const std::exception&) {
            // The parsers throw when the text has no leading number or the number doesn't fit the
            // type; both end as a usage error.
            return false;
        }
    }
    // The program name plus whole pairs makes argc odd, so a trailing flag without a value is
    // caught here, as the loop skips it. The upper bound also keeps the cast to int in main
    // lossless.
    return argc % 2 == 1 && !out.db.empty() && out.invoices >= 0 && out.invoices <= 10'000'000;
}

}  // namespace

// Exit codes are 2 for bad arguments, 1 for an exception while generating, and 0 on success.
int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        const auto started = std::chrono::steady_clock::now();
        qv::AppDatabase::instance().setPath(args.db);
        qv::SyntheticBooks books(args.seed);
        // Progress per tenth, with the cost per sale of that tenth: it shows whether posting slows
        // down as the books grow.
        auto lap = started;
        int lapStart = 0;
        // Each call measures from the previous one, then moves lap and lapStart forward. With
        // lapStart 100, done 200 and 250 ms elapsed it prints 2.50 ms per sale since 100. The max
        // with 1 avoids dividing by zero when done hasn't advanced.
        const auto progress = [&](int done, int total) {
            const auto now = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - lap).count();
            std::printf("%d/%d sales, %.2f ms per sale since %d\n", done, total, ms / std::max(done - lapStart, 1),
                        lapStart);
            std::fflush(stdout);
            lap = now;
            lapStart = done;
        };
        const qv::BooksSummary summary = books.generate(static_cast<int>(args.invoices), progress, args.years);
        // Counted from before setPath, so the total includes opening steps as well as generation.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%s: %s in %.1f s\n", args.db.c_str(), summary.line().c_str(), seconds);
        qv::AppDatabase::instance().setPath({});
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "quorvane-books: " << error.what() << std::endl;
        return 1;
    }
}
