/*
 * Answers questions about driver files from the real disk: whether a file or module exists, why a
 * module is missing, and what a file or INI value holds. The checks use the error_code overloads,
 * so a file system error reads as "not there" instead of throwing.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "driver/driver_files.h"
#include "platform/core.h"

namespace korvane {

namespace {

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(NativePath(path), ec);
}

}  // namespace

bool DiskDriverFiles::FileExists(const std::string& path) const { return IsRegularFile(path); }

bool DiskDriverFiles::ModuleExists(const std::string& path) const {
    // The path is tried as given first, then in its resolved form.
    return IsRegularFile(path) || IsRegularFile(ResolveModulePath(path));
}

std::string DiskDriverFiles::ModuleMissingReason(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(NativePath(ResolveModulePath(path)), ec);
    // A failed status query supplies its own system message; otherwise a directory in the module's
    // place is told apart from a missing file.
    if (ec) return ec.message();
    const std::errc why = std::filesystem::is_directory(status) ? std::errc::is_a_directory
                                                                : std::errc::no_such_file_or_directory;
    return std::make_error_code(why).message();
}

std::optional<std::vector<std::uint8_t>> DiskDriverFiles::ReadFile(const std::string& path, std::size_t limit) const {
    if (!IsRegularFile(path)) return std::nullopt;
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) return std::nullopt;
    // Asks for one byte more than the limit so that the caller can spot an oversized file: with
    // limit 100, a result of 101 bytes means the file is longer than 100.
    std::vector<std::uint8_t> bytes(limit + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string DiskDriverFiles::ReadProfileString(const std::string& section, const std::string& key,
                                               const std::string& path) const {
    char value[512] = {};
    // A missing key and an empty value both give "", and a value longer than 511 bytes is cut to
    // fit the buffer.
    GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, path.c_str());
    return value;
}

}  // namespace korvane
