/*
 * Puts fuzz inputs on disk for readers that take a path. A target writes its file into the scratch
 * folder and dates it back afterwards, as a write renews the modification time. Failing to make
 * the folder, write or date ends in Fail.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {

void Fail(const char* condition, std::string_view what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n  %.*s\n", file, line, condition,
                 static_cast<int>(what.size()), what.data());
    // abort skips static destructors, so the scratch folder outlives a failed check.
    std::abort();
}

namespace {

class Scratch {
public:
    Scratch() {
        std::string pattern = Base() + "/korvane-fuzz-XXXXXX";
        // mkdtemp fills in the X's in place, so the path is copied only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp", pattern, __FILE__, __LINE__);
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    // Files written thousands of times a second belong in memory, not on disk.
    static std::string Base() {
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
        const char* tmp = std::getenv("TMPDIR");
        return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    }

    std::string path_;
};

}  // namespace

const std::string& ScratchFolder() {
    static const Scratch scratch;
    return scratch.Path();
}

void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checked after close, whose flush can still fail.
    if (!file) Fail("write", path, __FILE__, __LINE__);
}

void DateBack(const std::string& path) {
    static long nanoseconds = 0;
    // Runs 1, 2, up to 999999999, then 0, staying below a full second; unlocked, so not for
    // concurrent calls.
    nanoseconds = (nanoseconds + 1) % 1000000000;
    const timespec times[2] = {{978307200, nanoseconds}, {978307200, nanoseconds}};   // 2001-01-01
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) Fail("utimensat", path, __FILE__, __LINE__);
}

}  // namespace fuzz
