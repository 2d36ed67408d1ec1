/*
 * Builds one UTC-stamped line per fault, writes it to stderr and then appends it to a log file in
 * the user's state folder. Reporting is best effort: file errors are ignored and exceptions end
 * inside LogFault.
 */
#include "platform/fault_log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace korvane {

std::string FaultLogPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path folder;
    // A relative XDG_STATE_HOME is passed over for HOME; with neither usable, the empty result
    // means stderr only.
    if (state != nullptr && *state == '/') folder = state;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        folder = std::filesystem::path(home) / ".local" / "state";
    else return {};
    return (folder / "korvane" / "korvane.log").string();
}

void LogFault(std::string_view where, std::string_view what) noexcept {
    static std::mutex mutex;
    try {
        char stamp[32] = "";
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        if (gmtime_r(&now, &utc) != nullptr) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
        std::string line = std::string(stamp) + " [" + std::to_string(::getpid()) + "] ";
        line.append(where).append(": ").append(what).append("\n");

        // Held over both writes so that lines from several threads do not interleave.
        std::lock_guard hold(mutex);
        std::fprintf(stderr, "korvane: %s", line.c_str());
        const std::string path = FaultLogPath();
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        std::ofstream(path, std::ios::app | std::ios::binary) << line;
    } catch (...) {
        // Out of memory while reporting: nothing more can be said.
    }
}

std::string CurrentExceptionText() {
    try {
        // Rethrows the exception being handled, so call this only while one is: with none active,
        // throw ends in std::terminate.
        throw;
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace korvane
