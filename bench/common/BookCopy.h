#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace qv::bench {

// A working copy of a cached book in a temporary folder of its own, removed with the copy. A
// benchmark may write into the book it reads (opening it brings its local summaries up to date,
// posting adds to it), and two runs at once must never share a file, so none opens the cache.
class BookCopy {
public:
    explicit BookCopy(const std::filesystem::path& cached) : folder_(uniqueFolder()) {
        std::filesystem::remove_all(folder_);  // left by an earlier process of the same id
        std::filesystem::create_directories(folder_);
        path_ = folder_ / cached.filename();
        std::filesystem::copy_file(cached, path_);
        settle(path_);
    }
    ~BookCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    BookCopy(const BookCopy&) = delete;
    BookCopy& operator=(const BookCopy&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;

    // A fresh copy of a large book is gigabytes of the system's cache still to be written; the
    // first commit's sync would wait for all of it and charge it to whatever ran first.
    static void settle(const std::filesystem::path& path) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return;
        ::fsync(::fileno(file));
        std::fclose(file);
    }

    static std::filesystem::path uniqueFolder() {
        static std::atomic<int> made{0};
        return std::filesystem::temp_directory_path() /
               ("qv-bench-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    }
};

}  // namespace qv::bench
