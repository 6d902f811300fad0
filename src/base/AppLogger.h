#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// The program's single log: every line goes to the console and to a daily file
// `<data folder>/logs/log_<yyyy-MM-dd>.txt`. A C++ stack trace carries no class names, so the
// calling code names itself in `caller`; an empty caller is logged as "Unknown".
// Safe to call from any thread. Before `init` lines reach the console only.
class AppLogger {
public:
    // Creates `<dataFolder>/logs`, deletes files in it older than ten whole days and opens
    // today's file for appending. Folder, listing and deletion errors reach the caller.
    static void init(const std::filesystem::path& dataFolder);

    static void i(std::string_view message, std::string_view caller = {});
    static void w(std::string_view message, std::string_view caller = {});
    static void e(std::string_view message, std::string_view caller = {});
    static void e(std::string_view message, std::string_view caller, const std::exception& error);
    static void e(std::string_view message, std::string_view caller, std::string_view error);

    // "[yyyy-MM-dd HH:mm:ss] [caller] message" at the clock's current local time.
    static std::string formatMessage(std::string_view message, std::string_view caller);
    // The clock's current local date as yyyy-MM-dd.
    static std::string formattedDate();
    // The file lines are written to now; empty before `init`.
    static std::filesystem::path currentFile();
    // Closes the file; later lines reach the console only until the next `init`.
    static void shutdown();
};

}  // namespace qv
