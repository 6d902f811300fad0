/*
 * Checks the log's line format, its daily files, the clean-up at start and writing from several
 * threads, using real files in a temporary folder. Time comes from a fixed clock installed for
 * each test, so stamps and file names can be compared exactly. `AppLogger` is used through static
 * calls and keeps its state between them, so each test calls `init` itself and the fixture shuts
 * the logger down afterwards.
 */
#include "base/AppLogger.h"

#include "base/Clock.h"
#include "support/FixedClock.h"
#include "base/Uuid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using qv::AppLogger;

namespace {

// 2025-04-07 09:05:03 in Asia/Kolkata.
constexpr std::int64_t april7At0905 = 1743996903000;
constexpr std::int64_t hourMs = 3'600'000;
constexpr std::int64_t dayMs = 24 * hourMs;

// A file that cannot be opened gives an empty list, so a missing log shows up as a failed
// comparison.
std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class AppLoggerTest : public ::testing::Test {
protected:
    // The folder is just named here, not created; tests that call `init` straight away rely on it
    // to make the folders. The random part of the name keeps parallel runs apart.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-logger-" + qv::Uuid::randomV4());
        qv::Clock::install(&clock);
    }
    // Shutting down comes first so that no log file is held open while the folder is removed,
    // which matters on Windows. The installed clock is a member of this fixture, so it must be
    // taken out before the fixture is destroyed.
    void TearDown() override {
        AppLogger::shutdown();
        qv::Clock::install(nullptr);
        fs::remove_all(dir);
    }
    fs::path logs() const { return dir / "logs"; }

    qv::FixedClock clock{april7At0905};
    fs::path dir;
};

TEST_F(AppLoggerTest, StampsLocalTimeCallerAndMessage) {
    struct Case {
        std::int64_t at;
        const char* caller;
        const char* expected;
    };
    // The offsets lead from 09:05:03 to the edges of the local day: minus 9 h 5 min 3 s gives
    // 00:00:00, plus 14 h 54 min 56 s gives 23:59:59.
    const Case cases[] = {
        {april7At0905, "main", "[2025-04-07 09:05:03] [main] SQL FFI Initialized"},
        {april7At0905, "", "[2025-04-07 09:05:03] [Unknown] SQL FFI Initialized"},
        // Midnight local is 18:30 UTC the day before: the stamp must use local time.
        {april7At0905 - 9 * hourMs - 5 * 60'000 - 3'000, "Db",
         "[2025-04-07 00:00:00] [Db] SQL FFI Initialized"},
        {april7At0905 + 14 * hourMs + 54 * 60'000 + 56'000, "Db",
         "[2025-04-07 23:59:59] [Db] SQL FFI Initialized"},
    };
    for (const Case& c : cases) {
        clock.set(c.at);
        EXPECT_EQ(AppLogger::formatMessage("SQL FFI Initialized", c.caller), c.expected);
    }
}

// A file already there for today is continued, not replaced. An exception adds a second, indented
// line with its text.
TEST_F(AppLoggerTest, AppendsEachLevelToTodaysFile) {
    fs::create_directories(logs());
    { std::ofstream(logs() / "log_2025-04-07.txt") << "earlier line\n"; }

    AppLogger::init(dir);
    EXPECT_EQ(AppLogger::currentFile(), logs() / "log_2025-04-07.txt");
    AppLogger::i("SQL FFI Initialized", "main");
    AppLogger::w("Slow answer", "SyncService");
    AppLogger::e("Bootstrap error", "QuorvaneApp", std::runtime_error("disk full"));
    AppLogger::e("No error object");

    EXPECT_EQ(readLines(logs() / "log_2025-04-07.txt"),
              (std::vector<std::string>{
                  "earlier line",
                  "INFO  [2025-04-07 09:05:03] [main] SQL FFI Initialized",
                  "WARN  [2025-04-07 09:05:03] [SyncService] Slow answer",
                  "ERROR [2025-04-07 09:05:03] [QuorvaneApp] Bootstrap error",
                  "      error: disk full",
                  "ERROR [2025-04-07 09:05:03] [Unknown] No error object",
              }));
}

// Two seconds after 23:59:59 the next line belongs to April 8. The switch must happen on writing,
// as `init` is not called again.
TEST_F(AppLoggerTest, SwitchesFileWhenTheLocalDateChanges) {
    clock.set(april7At0905 + 14 * hourMs + 54 * 60'000 + 56'000);  // 23:59:59
    AppLogger::init(dir);
    AppLogger::i("before midnight", "main");
    clock.advance(2'000);
    AppLogger::i("after midnight", "main");

    EXPECT_EQ(AppLogger::currentFile(), logs() / "log_2025-04-08.txt");
    EXPECT_EQ(readLines(logs() / "log_2025-04-07.txt"),
              std::vector<std::string>{"INFO  [2025-04-07 23:59:59] [main] before midnight"});
    EXPECT_EQ(readLines(logs() / "log_2025-04-08.txt"),
              std::vector<std::string>{"INFO  [2025-04-08 00:00:01] [main] after midnight"});
}

TEST_F(AppLoggerTest, InitDeletesOnlyRegularFilesOlderThanTenWholeDays) {
    fs::create_directories(logs() / "archive");
    // Creates the file if needed, then sets its write time back by the given age.
    const auto touch = [&](const fs::path& path, std::int64_t ageMs) {
        if (!fs::exists(path)) std::ofstream(path) << "x";
        const std::chrono::sys_time<std::chrono::milliseconds> at{
            std::chrono::milliseconds(april7At0905 - ageMs)};
        fs::last_write_time(path, std::chrono::file_clock::from_sys(at));
    };
    touch(logs() / "log_2025-03-27.txt", 11 * dayMs);
    touch(logs() / "notes.bin", 11 * dayMs + hourMs);  // any name counts
    // 10 days and 23 hours are ten whole days, which is not more than ten, so this file stays; at
    // 11 days exactly a file goes.
    touch(logs() / "log_2025-03-28.txt", 10 * dayMs + 23 * hourMs);
    touch(logs() / "log_2025-03-29.txt", 9 * dayMs);
    touch(logs() / "archive" / "old.txt", 30 * dayMs);  // not recursive
    // Makes the folder itself old enough to delete, so it survives for being a folder. This has to
    // come after old.txt is created, since a new entry updates the folder's write time.
    fs::last_write_time(logs() / "archive", fs::last_write_time(logs() / "notes.bin"));

    AppLogger::init(dir);

    EXPECT_FALSE(fs::exists(logs() / "log_2025-03-27.txt"));
    EXPECT_FALSE(fs::exists(logs() / "notes.bin"));
    EXPECT_TRUE(fs::exists(logs() / "log_2025-03-28.txt"));
    EXPECT_TRUE(fs::exists(logs() / "log_2025-03-29.txt"));
    EXPECT_TRUE(fs::exists(logs() / "archive" / "old.txt"));
    EXPECT_TRUE(fs::exists(logs() / "log_2025-04-07.txt"));
}

// The clock stands still, so all 1600 lines share one stamp and one file. Interleaved writes would
// change the line count or a line's beginning.
TEST_F(AppLoggerTest, LinesFromManyThreadsStayWhole) {
    AppLogger::init(dir);
    constexpr int threads = 8;
    constexpr int perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int n = 0; n < perThread; ++n)
                AppLogger::i("message " + std::to_string(n), "Worker" + std::to_string(t));
        });
    for (auto& worker : workers) worker.join();

    const auto lines = readLines(AppLogger::currentFile());
    ASSERT_EQ(lines.size(), static_cast<size_t>(threads * perThread));
    for (const auto& line : lines)
        EXPECT_EQ(line.rfind("INFO  [2025-04-07 09:05:03] [Worker", 0), 0u) << line;
}

// Logging before `init` must be a silent no-op, with no folder created.
TEST_F(AppLoggerTest, WithoutInitNothingIsWrittenAndNothingFails) {
    AppLogger::i("before init", "main");
    EXPECT_TRUE(AppLogger::currentFile().empty());
    EXPECT_FALSE(fs::exists(logs()));
}

}  // namespace
