// An in-memory program folder for the driver tests.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "driver/driver_files.h"

namespace korvane::test {

// The three containers are independent: a path in modules is not found by FileExists, nor one in
// files by ModuleExists. Names match exactly, including case, so tests of case handling need the
// disk version.
class FakeDriverFiles final : public DriverFiles {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::set<std::string> modules;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> profile;  // path, section, key

    // The default bytes are filler for tests that ask only whether a file exists. Adding a path
    // again replaces its content.
    void AddFile(const std::string& path, std::vector<std::uint8_t> bytes = {1, 2, 3}) { files[path] = std::move(bytes); }

    bool FileExists(const std::string& path) const override { return files.count(path) != 0; }
    bool ModuleExists(const std::string& path) const override { return modules.count(path) != 0; }
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t limit) const override {
        const auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        std::vector<std::uint8_t> bytes = it->second;
        // Keeps one byte past the limit, as the disk version does: with limit 4, a file of 10
        // bytes comes back as 5, which shows the caller it was too large.
        if (bytes.size() > limit + 1) bytes.resize(limit + 1);
        return bytes;
    }
    std::string ReadProfileString(const std::string& section, const std::string& key,
                                  const std::string& path) const override {
        // The map key starts with the path, while the parameters end with it. An absent entry and
        // an empty value both return an empty string.
        const auto it = profile.find({path, section, key});
        return it == profile.end() ? std::string() : it->second;
    }
};

}  // namespace korvane::test
