/*
 * Formats log entries and writes them to the console and, once init() has run, to a file named
 * after the day. One static state holds the folder, date, path and stream, and its mutex guards
 * them all. Each write compares today's date with the date of the open file and switches files
 * when they differ. shutdown() empties the state, which turns file output off again.
 */
#include "base/AppLogger.h"

#include "base/Clock.h"
#include "base/LocalTime.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t msPerDay = 86'400'000;
constexpr std::int64_t maxAgeDays = 10;

// The mutex is not recursive, so code that holds it must not log or call currentFile(), init() or
// shutdown().
struct LoggerState {
    std::mutex mutex;
    fs::path logDir;
    std::string dateText;
    fs::path file;
    std::ofstream out;
};

LoggerState& state() {
    static LoggerState s;
    return s;
}


std::int64_t modifiedMs(const fs::path& file) {
    // The epoch of file_clock differs between platforms, so the time is converted to system time
    // before it is compared with the clock.
    const auto sys = std::chrono::file_clock::to_sys(fs::last_write_time(file));
    return std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count();
}

void cleanupOldLogs(const fs::path& dir) {
    const std::int64_t now = Clock::now();
    for (const auto& entry : fs::directory_iterator(dir)) {
        // symlink_status so a link to a file is left alone, as directories are.
        if (!fs::is_regular_file(entry.symlink_status())) continue;
        // Integer division drops the part day: a file 10 days and 23 hours old counts as 10 and
        // stays, one of 11 full days is removed.
        if ((now - modifiedMs(entry.path())) / msPerDay > maxAgeDays) fs::remove(entry.path());
    }
}

// Caller holds the state's mutex.
void openTodaysFile(LoggerState& s) {
    s.dateText = AppLogger::formattedDate();
    s.file = s.logDir / ("log_" + s.dateText + ".txt");
    if (s.out.is_open()) s.out.close();
    // Drops error flags left by the previous file, so they do not carry over to the new one.
    s.out.clear();
    // Append mode keeps what earlier runs wrote on the same day; binary mode keeps "\n" from
    // becoming "\r\n" on Windows.
    s.out.open(s.file, std::ios::out | std::ios::app | std::ios::binary);
}

// Caller holds the state's mutex. A day change is noticed only when something is logged.
void checkRotation(LoggerState& s) {
    // An empty folder means init() has not run or shutdown() has. The date text is empty then too,
    // so without this check a log file would be opened in the working directory.
    if (s.logDir.empty()) return;
    if (AppLogger::formattedDate() != s.dateText) openTodaysFile(s);
}

void write(std::string_view level, std::string_view message, std::string_view caller,
           std::string_view error) {
    // The entry is put together before the lock is taken, so other threads wait only for rotation
    // and output.
    std::string entry(level);
    entry.append(" ").append(AppLogger::formatMessage(message, caller)).append("\n");
    if (!error.empty()) entry.append("      error: ").append(error).append("\n");

    LoggerState& s = state();
    std::lock_guard lock(s.mutex);
    checkRotation(s);
    std::cerr << entry << std::flush;
    // Flushed per entry so the last lines before a crash are on disk.
    if (s.out.is_open()) s.out << entry << std::flush;
}

}  // namespace

void AppLogger::init(const fs::path& dataFolder) {
    const fs::path dir = dataFolder / "logs";
    fs::create_directories(dir);
    cleanupOldLogs(dir);

    LoggerState& s = state();
    std::lock_guard lock(s.mutex);
    s.logDir = dir;
    openTodaysFile(s);
}

void AppLogger::i(std::string_view message, std::string_view caller) {
    // Padded to the five letters of "ERROR" so that the time stamps line up.
    write("INFO ", message, caller, {});
}

void AppLogger::w(std::string_view message, std::string_view caller) {
    write("WARN ", message, caller, {});
}

void AppLogger::e(std::string_view message, std::string_view caller) {
    write("ERROR", message, caller, {});
}

void AppLogger::e(std::string_view message, std::string_view caller, const std::exception& error) {
    write("ERROR", message, caller, error.what());
}

void AppLogger::e(std::string_view message, std::string_view caller, std::string_view error) {
    write("ERROR", message, caller, error);
}

std::string AppLogger::formatMessage(std::string_view message, std::string_view caller) {
    const std::int64_t now = Clock::now();
    const std::tm tm = LocalTime::fields(now);
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "[%s %02d:%02d:%02d] [", LocalTime::isoDate(now).c_str(), tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    std::string out(stamp);
    out.append(caller.empty() ? std::string_view("Unknown") : caller).append("] ").append(message);
    return out;
}

std::string AppLogger::formattedDate() {
    return LocalTime::isoDate(Clock::now());
}

fs::path AppLogger::currentFile() {
    LoggerState& s = state();
    std::lock_guard lock(s.mutex);
    return s.file;
}

void AppLogger::shutdown() {
    LoggerState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.out.is_open()) s.out.close();
    s.logDir.clear();
    s.dateText.clear();
    s.file.clear();
}

}  // namespace qv
