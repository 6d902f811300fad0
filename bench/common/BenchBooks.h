#pragma once

#include "books/SyntheticBooks.h"
#include "db/AppDatabase.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace qv::bench {

// The books the benchmarks read, written once by the books tool and kept between runs, so a
// large book costs its making only the first time.
class BenchBooks {
public:
    // The size in the environment variable `envName`, else `fallback`; `--book=N` on the command
    // line wins and is taken out of the arguments before the benchmark library sees them.
    static int sizeArgument(int& argc, char** argv, const char* envName, int fallback) {
        int size = environmentSize(envName, fallback);
        int kept = 1;
        for (int i = 1; i < argc; ++i) {
            if (std::strncmp(argv[i], "--book=", 7) == 0) {
                size = positive(argv[i] + 7, size);
            } else {
                argv[kept++] = argv[i];
            }
        }
        argc = kept;
        return size;
    }

    // The size in the environment variable `envName`, else `fallback`.
    static int environmentSize(const char* envName, int fallback) { return positive(std::getenv(envName), fallback); }

    // `QV_BENCH_BOOKS_DIR`, else bench-books in the build folder (bin/bench_X -> the build folder).
    static std::filesystem::path folder() {
        const char* chosen = std::getenv("QV_BENCH_BOOKS_DIR");
        const std::filesystem::path dir =
            chosen ? std::filesystem::path(chosen)
                   : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bench-books";
        std::filesystem::create_directories(dir);
        return dir;
    }

    // The seed of the books every benchmark reads, so that one cached book of a size serves them all.
    static constexpr std::uint64_t kSeed = 41;

    // The cached book "<kind>-<invoices>-seed<seed>.db" dated through `years` financial years,
    // made when missing. The cache is only ever read: benchmarks work on a `BookCopy`, whose
    // opening brings a book cached by an older build up to date, so runs of other builds never
    // change the shared file under each other.
    static std::filesystem::path cached(const std::string& kind, int invoices, std::uint64_t seed, int years = 1) {
        const std::filesystem::path book =
            folder() / (kind + "-" + std::to_string(invoices) + "-seed" + std::to_string(seed) + ".db");
        if (std::filesystem::exists(book)) return book;
        // Made under another name first, so an interrupted run never leaves half a book in the cache.
        const std::filesystem::path partial = std::filesystem::path(book).concat(".partial");
        std::filesystem::remove(partial);
        std::fprintf(stderr, "making a book of %d sales in %s\n", invoices, book.c_str());
        AppDatabase::instance().setPath(partial.string());
        SyntheticBooks(seed).generate(
            invoices, [](int done, int total) { std::fprintf(stderr, "  %d/%d sales\n", done, total); }, years);
        // Closing checkpoints the log into the file, so the file alone is the whole book.
        AppDatabase::instance().setPath({});
        std::filesystem::rename(partial, book);
        return book;
    }

    // The books tool's book of `invoices` sales that the benchmarks share: the tool's mix spread
    // over two financial years, the first closed part-way through the second, as a company's
    // books stand after its first year; a balance read in the later year carries the first.
    static std::filesystem::path book(int invoices) { return cached("years2", invoices, kSeed, 2); }

private:
    static int positive(const char* text, int fallback) {
        return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
    }
};

}  // namespace qv::bench
