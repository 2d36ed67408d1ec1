// What the driver choice and the menu reader need to know of the program
// folder, behind an interface so that tests can lay out any folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

class DriverFiles {
public:
    virtual ~DriverFiles() = default;

    // A regular file that exists at `path`.
    virtual bool FileExists(const std::string& path) const = 0;

    // A loadable module file at `path`; a name ending in ".dll" also matches
    // the same base name with the platform's module suffix, as LoadLibrary
    // resolves it.
    virtual bool ModuleExists(const std::string& path) const = 0;

    // The whole file, or nullopt when it cannot be opened.  Reads at most
    // `limit` + 1 bytes, so that a file over the limit is recognised without
    // reading it all.
    virtual std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t limit) const = 0;

    // A value of an INI file with private-profile semantics; empty when the
    // file, the section or the key is missing.
    virtual std::string ReadProfileString(const std::string& section, const std::string& key,
                                          const std::string& path) const = 0;
};

// The program folder as it is on disk: files through the C++ library, INI
// values through the platform's private-profile functions.
class DiskDriverFiles final : public DriverFiles {
public:
    bool FileExists(const std::string& path) const override;
    bool ModuleExists(const std::string& path) const override;
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t limit) const override;
    std::string ReadProfileString(const std::string& section, const std::string& key,
                                  const std::string& path) const override;

    // The system's text of why no module file is at `path` (as ModuleExists
    // looks for it): what looking up the file the name resolves to gave.
    static std::string ModuleMissingReason(const std::string& path);
};

}  // namespace korvane
